korvan_bench(reports_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reports_rtfparser_bench.cpp DEPS korvan_reports)
