korvan_fuzzer(resultfile_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/resultfile_fuzz.cpp
  DEPS korvan_model_test_support korvan_results_store korvan_model)
