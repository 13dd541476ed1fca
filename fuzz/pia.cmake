korvan_fuzzer(pia_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pia_fuzz.cpp DEPS korvan_exchange)
