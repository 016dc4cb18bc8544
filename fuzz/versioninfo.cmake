tarvo_add_fuzzer(versioninfo_fuzz SOURCES versioninfo_fuzz.cpp LIBS tarvo_support
                 CORPUS tests/support/data/pe)
