# Line integration, intersection and the surface finder at the sizes of
# large models, beside GEOS noding of the same segments (GEOS is linked by benchmarks only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)
korvan_bench(edit_geometry_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geometry_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/geometry_translate_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/geometry_subdivision_bench.cpp
  DEPS korvan_model_test_support korvan_edit_geometry korvan_model PkgConfig::GEOS)
