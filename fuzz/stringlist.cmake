tarvo_add_fuzzer(stringlist_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stringlist_fuzz.cpp
  LIBS tarvo_classlib
  CORPUS fuzz/corpus/stringlist)
