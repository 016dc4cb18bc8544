tarvo_add_fuzzer(cipher_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cipher_fuzz.cpp
  LIBS tarvo_builtins
  CORPUS fuzz/corpus/cipher)
