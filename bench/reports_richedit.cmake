# Converting a text block of a few megabytes between RTF and the rich edit
# control's paragraphs (MB/s).
korvan_bench(reports_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reports_richedit_bench.cpp
  DEPS korvan_platform_vcl)
