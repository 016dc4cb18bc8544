tarvo_add_bench(stringlist_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stringlist_bench.cpp
  LIBS tarvo_classlib tarvo_builtins)
