# The print dialogs at the size of large jobs: the report preview of a report
# of some 1,000 pages (the first preview, paging, zoom changes).
korvan_bench(print_dialogs_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_dialogs_bench.cpp
  DEPS korvan_reports korvan_platform_vcl)
