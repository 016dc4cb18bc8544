tarvo_add_fuzzer(values_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/values_fuzz.cpp
  LIBS tarvo_executor
  CORPUS fuzz/corpus/values)
