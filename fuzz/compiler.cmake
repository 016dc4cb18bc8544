tarvo_add_fuzzer(compiler
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compiler_fuzz.cpp
  LIBS tarvo_compiler
  CORPUS tests/compiler/scripts)
