tarvo_add_fuzzer(cmdline
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cmdline_fuzz.cpp
  LIBS tarvo_platform
  CORPUS tests/platform/data/cmdline)
