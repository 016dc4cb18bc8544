tarvo_add_fuzzer(dll_external_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dll_external_fuzz.cpp
  LIBS tarvo_compiler
  CORPUS fuzz/corpus/dll_external)
