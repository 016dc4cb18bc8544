tarvo_add_fuzzer(fuzz_lexer_preprocessor
  SOURCES lexer_preprocessor.cpp
  LIBS tarvo_compiler
  CORPUS tests/compiler/data)
