korvan_bench(libs_rtfdoc_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rtfdoc_plot_bench.cpp
  DEPS korvan_libs_rtfdoc)
