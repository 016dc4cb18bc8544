# Writes the reference's Markdown and compares it with the one in docs/.
execute_process(COMMAND ${EMULATOR} ${TVREFERENCE} --markdown ${ACTUAL} --examples ${EXAMPLES}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tvReference failed with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL}
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "docs/reference.md is not what the registrations give; after a change of "
                      "a registration or its description run\n"
                      "  build/runner/tvReference --markdown docs/reference.md "
                      "--examples docs/examples/reference")
endif()
