# The outside anchor of printing: one table printed into a PDF print file by
# the page composer, and the same table written as RTF and converted to PDF
# by LibreOffice.
korvan_bench(print_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_anchor_bench.cpp
  DEPS korvan_reports korvan_platform_vcl korvan_print_test_support)
target_compile_definitions(print_bench PRIVATE
  KORVAN_PRINT_ANCHOR_BIN="${KORVAN_BIN_DIR}"
  KORVAN_PRINT_ANCHOR_TEMPLATE="${PROJECT_SOURCE_DIR}/data/templates/NormalSablon.rtf")
add_dependencies(print_bench zelrtfx)
