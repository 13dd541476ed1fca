# The print dialogs at the size of large jobs: the report preview of a report
# of some 1,000 pages (the first preview, paging, zoom changes); the drawing
# print dialog over a shell model of 10^5 elements (the page picture, the
# page printed to PDF, its DXF export, a margin drag) with the DXF devices'
# own cost and an outside DXF reader as anchors.
korvan_bench(print_dialogs_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_dialogs_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/print_dialogs_drawing_bench.cpp
  DEPS korvan_reports korvan_platform_vcl korvan_ui_views korvan_model_test_support korvan_print_test_support)
target_compile_definitions(print_dialogs_bench PRIVATE KORVAN_PRINT_DRAWING_BENCH_BIN="${KORVAN_BIN_DIR}")
# Captions and messages come from the built text tables.
add_dependencies(print_dialogs_bench texttables)
