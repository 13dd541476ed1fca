# GEOS cuts the same polylines beside the line-load splitter.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::GEOS)
  pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)
endif()
korvan_bench(loads_edit_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_bar_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_barvalue_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_surface_edge_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_surface_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_page_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/load_tools_domain_line_bench.cpp
  DEPS korvan_model_test_support korvan_loads_edit korvan_model korvan_loads_data PkgConfig::GEOS)
