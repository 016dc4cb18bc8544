tarvo_add_fuzzer(loader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loader_fuzz.cpp
  LIBS tarvo_executor
  CORPUS tests/executor/data/containers)
