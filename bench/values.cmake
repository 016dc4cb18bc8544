tarvo_add_bench(values_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/values_bench.cpp
  LIBS tarvo_executor)
