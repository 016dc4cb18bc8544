tarvo_add_bench(compile_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compile_bench.cpp
  LIBS tarvo_compiler)
