korvan_bench(tables_results_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result_tables_surfaces_bench.cpp
             DEPS korvan_tables_results korvan_model_test_support)
