korvan_fuzzer(ach_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ach_fuzz.cpp DEPS korvan_model_test_support korvan_model)
