tarvo_add_fuzzer(ini_fuzz SOURCES ini_fuzz.cpp LIBS tarvo_support CORPUS tests/support/data/ini)
