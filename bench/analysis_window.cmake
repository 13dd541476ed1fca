# The slabs of analysis_bench's road analysed from the main window, beside
# that road without the window in the same run.
korvan_bench(ui_main_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_window_bench.cpp
             DEPS korvan_model_test_support korvan_ui_main korvan_analysis)
# The program's folder it starts from holds the text tables.
add_dependencies(ui_main_bench texttables)
