korvan_fuzzer(reportstore_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reportstore_fuzz.cpp
  DEPS korvan_model_test_support korvan_reports)
