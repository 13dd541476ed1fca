korvan_bench(exchange_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/import_bench.cpp
  DEPS korvan_exchange korvan_model_test_support korvan_model)
