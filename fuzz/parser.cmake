tarvo_add_fuzzer(parser_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/parser_fuzz.cpp
  LIBS tarvo_classlib
  CORPUS tests/scripts/streams)
