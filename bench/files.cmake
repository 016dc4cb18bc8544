tarvo_add_bench(files_bench SOURCES files_bench.cpp LIBS tarvo_builtins tarvo_platform)
