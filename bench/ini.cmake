tarvo_add_bench(ini_bench SOURCES ini_bench.cpp LIBS tarvo_support)
