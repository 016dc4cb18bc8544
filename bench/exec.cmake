tarvo_add_bench(exec_bench
  SOURCES exec_bench.cpp
  LIBS tarvo_compiler tarvo_executor)
