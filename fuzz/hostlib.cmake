tarvo_add_fuzzer(hostlib
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hostlib_fuzz.cpp
  LIBS tarvo_host
  CORPUS fuzz/corpus/hostlib)
