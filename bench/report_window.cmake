# The report window on a large model: opening it, its tree, moving and
# deleting items, the gallery, a picture page, and Cancel against the model's
# own undo step.
korvan_bench(report_window_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_window_bench.cpp
  DEPS korvan_reports korvan_ui_views korvan_model_test_support)
# The window's texts come from the built text tables.
target_compile_definitions(report_window_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(report_window_bench texttables)
