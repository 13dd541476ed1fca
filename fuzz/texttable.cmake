korvan_fuzzer(texttable_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texttable_fuzz.cpp DEPS korvan_foundation_settings)
