# Printing at the size of large reports: the rich text paged and drawn, the
# page composer's layout, one page rendered, a whole report printed to a PDF
# print file, and a large print file sent to a queue.
korvan_bench(print_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp
  DEPS korvan_reports korvan_platform_vcl korvan_print_test_support)
