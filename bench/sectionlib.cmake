korvan_bench(sectionlib_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sectionlib_bench.cpp
  DEPS korvan_sections)
target_compile_definitions(sectionlib_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
if(TARGET sectionlibraries)
  add_dependencies(sectionlib_bench sectionlibraries)
endif()
