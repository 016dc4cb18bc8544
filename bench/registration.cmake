tarvo_add_bench(registration_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registration_bench.cpp
  LIBS tarvo_compiler)
