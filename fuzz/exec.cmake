tarvo_add_fuzzer(exec
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/exec_fuzz.cpp
  LIBS tarvo_compiler tarvo_executor
  CORPUS tests/executor/scripts tests/compiler/scripts)
