korvan_bench(tables_results_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result_tables_line_forces_bench.cpp
             DEPS korvan_tables_results)
