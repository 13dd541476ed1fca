korvan_fuzzer(merge_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/merge_fuzz.cpp
  DEPS korvan_model_test_support korvan_exchange korvan_model korvan_files)
