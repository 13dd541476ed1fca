# The STEP file of the DSTV steel product interface of space frames, beside a
# plain write of the same bytes.
korvan_bench(exchange_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/step_export_bench.cpp
  DEPS korvan_exchange korvan_model_test_support)
