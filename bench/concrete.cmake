korvan_bench(libs_concrete_qxbet318_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/concrete_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/concrete_section_bench.cpp
  DEPS korvan_libs_concrete_qxbet318)
