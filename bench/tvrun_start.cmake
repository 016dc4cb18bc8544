tarvo_add_bench(tvrun_start_bench
  SOURCES tvrun_start_bench.cpp
  LIBS tarvo_platform)
target_compile_definitions(tvrun_start_bench PRIVATE TARVO_TVRUN="$<TARGET_FILE:tvRun>"
                           TARVO_BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_dependencies(tvrun_start_bench tvRun)
