korvan_fuzzer(stl_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stl_fuzz.cpp DEPS korvan_exchange)
