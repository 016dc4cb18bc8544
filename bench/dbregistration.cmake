tarvo_add_bench(dbregistration_bench
  SOURCES dbregistration_bench.cpp
  LIBS tarvo_classlib)
