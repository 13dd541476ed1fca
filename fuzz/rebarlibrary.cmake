korvan_fuzzer(rebarlibrary_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rebarlibrary_fuzz.cpp DEPS korvan_tables_model)
