korvan_fuzzer(number_text_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/number_text_fuzz.cpp DEPS korvan_foundation_text)
