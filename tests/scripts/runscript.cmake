# Runs one script test: copies the test's folder to WORK_DIR, runs TVRUN there with the
# arguments of NAME.args (default: NAME.tarvo) and compares standard output, standard error
# and exit status with NAME.out, NAME.err and NAME.status (a missing .out or .err means empty).
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK_DIR})

set(args ${NAME}.tarvo)
if(EXISTS ${SOURCE_DIR}/${NAME}.args)
  file(READ ${SOURCE_DIR}/${NAME}.args args_text)
  string(STRIP "${args_text}" args_text)
  separate_arguments(args UNIX_COMMAND "${args_text}")
endif()

# Standard input is NAME.in, else empty: never the terminal ctest was started from, so a
# script's dialog cannot wait for an answer.
set(input /dev/null)
if(EXISTS ${SOURCE_DIR}/${NAME}.in)
  set(input ${SOURCE_DIR}/${NAME}.in)
endif()

# NAME.env: VAR=value settings, one a line, for the run (a locale, for example). A value may
# name a folder of the build as @VAR@ (TEST_LIB_DIR: the test library's folder).
set(env_prefix "")
if(EXISTS ${SOURCE_DIR}/${NAME}.env)
  file(STRINGS ${SOURCE_DIR}/${NAME}.env env_settings)
  string(REGEX MATCHALL "@[A-Za-z_][A-Za-z0-9_]*@" references "${env_settings}")
  foreach(reference IN LISTS references)
    string(REGEX REPLACE "^@(.*)@$" "\\1" variable ${reference})
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${NAME}.env names ${reference}, which this build does not set")
    endif()
  endforeach()
  string(CONFIGURE "${env_settings}" env_settings @ONLY)
  set(env_prefix ${CMAKE_COMMAND} -E env ${env_settings})
endif()

# EMULATOR runs a tvRun built for another system (Wine for the Windows build).
execute_process(COMMAND ${env_prefix} ${EMULATOR} ${TVRUN} ${args}
                WORKING_DIRECTORY ${WORK_DIR}
                INPUT_FILE ${input}
                OUTPUT_VARIABLE actual_out
                ERROR_VARIABLE actual_err
                RESULT_VARIABLE actual_status
                TIMEOUT 30)

# Where the systems rightly differ (the delimiter written, the system's error texts), a
# Windows build compares with NAME.windows.out or NAME.windows.err when there is one.
function(expect_text suffix actual)
  set(expected "")
  set(file ${SOURCE_DIR}/${NAME}.${suffix})
  if(PLATFORM STREQUAL "windows" AND EXISTS ${SOURCE_DIR}/${NAME}.windows.${suffix})
    set(file ${SOURCE_DIR}/${NAME}.windows.${suffix})
  endif()
  if(EXISTS ${file})
    file(READ ${file} expected)
  endif()
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${NAME}: ${suffix} differs\n--- expected\n${expected}\n--- actual\n${actual}")
  endif()
endfunction()

file(READ ${SOURCE_DIR}/${NAME}.status expected_status)
string(STRIP "${expected_status}" expected_status)
if(NOT actual_status STREQUAL expected_status)
  message(SEND_ERROR "${NAME}: exit status ${actual_status}, expected ${expected_status}")
endif()
expect_text(out "${actual_out}")
expect_text(err "${actual_err}")
