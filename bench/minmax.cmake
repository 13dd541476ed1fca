korvan_bench(display_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/minmax_bench.cpp
  DEPS korvan_model_test_support korvan_display korvan_results_store korvan_model)
