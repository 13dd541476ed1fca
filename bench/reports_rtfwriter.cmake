korvan_bench(reports_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reports_rtfwriter_bench.cpp
  DEPS korvan_reports)
target_compile_definitions(reports_bench PRIVATE
  KORVAN_RTFWRITER_BENCH_BIN="${KORVAN_BIN_DIR}"
  KORVAN_RTFWRITER_BENCH_TEMPLATE="${PROJECT_SOURCE_DIR}/data/templates/NormalSablon.rtf")
add_dependencies(reports_bench zelrtfx)
