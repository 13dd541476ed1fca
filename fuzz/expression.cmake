korvan_fuzzer(expression_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/expression_fuzz.cpp DEPS korvan_foundation_text)
