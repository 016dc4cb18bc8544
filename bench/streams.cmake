tarvo_add_bench(streams_bench SOURCES streams_bench.cpp LIBS tarvo_classlib)
