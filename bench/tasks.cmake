korvan_bench(ui_tasks_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tasks_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tasks_selection_bench.cpp
                     ${CMAKE_CURRENT_SOURCE_DIR}/tasks_shapes_bench.cpp
                     ${CMAKE_CURRENT_SOURCE_DIR}/tasks_zoom_bench.cpp
             DEPS korvan_model_test_support korvan_ui_tasks)
# The peer yardstick: an R-tree nearest query over the same segments (headers only).
find_package(Boost 1.74 QUIET)
if(Boost_FOUND)
  target_link_libraries(ui_tasks_bench PRIVATE Boost::headers)
  target_compile_definitions(ui_tasks_bench PRIVATE KORVAN_BENCH_BOOST_RTREE=1)
endif()
# The shapes' yardstick: GEOS's prepared polygon (libgeos-dev), when installed.
find_library(KORVAN_GEOS_C geos_c)
find_path(KORVAN_GEOS_C_INCLUDE geos_c.h)
if(KORVAN_GEOS_C AND KORVAN_GEOS_C_INCLUDE)
  target_link_libraries(ui_tasks_bench PRIVATE ${KORVAN_GEOS_C})
  target_include_directories(ui_tasks_bench SYSTEM PRIVATE ${KORVAN_GEOS_C_INCLUDE})
  target_compile_definitions(ui_tasks_bench PRIVATE KORVAN_BENCH_GEOS=1)
endif()
