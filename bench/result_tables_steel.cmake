korvan_bench(tables_results_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result_tables_steel_bench.cpp
             DEPS korvan_tables_results korvan_design_steel korvan_model_test_support)
