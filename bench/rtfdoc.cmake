korvan_bench(libs_rtfdoc_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rtfdoc_bench.cpp
  DEPS korvan_libs_rtfdoc)
target_compile_definitions(libs_rtfdoc_bench PRIVATE
  KORVAN_RTF_TEMPLATE="${PROJECT_SOURCE_DIR}/data/templates/NormalSablon.rtf")
