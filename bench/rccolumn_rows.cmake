# The design-force rows of the column result table: built from the beam
# results of 10^4 selected columns of an analysed building frame.
korvan_bench(design_rccolumn_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rccolumn_rows_bench.cpp
             DEPS korvan_design_rccolumn korvan_model_test_support korvan_analysis)
