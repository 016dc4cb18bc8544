tarvo_add_bench(startup_bench
  SOURCES startup_bench.cpp
  LIBS tarvo_host)
