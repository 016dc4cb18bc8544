tarvo_add_bench(bench_lexer
  SOURCES lexer_bench.cpp
  LIBS tarvo_compiler)
