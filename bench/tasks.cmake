korvan_bench(tasks_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tasks_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tasks_selection_bench.cpp
             DEPS korvan_ui_tasks)
# The peer yardstick: an R-tree nearest query over the same segments (headers only).
find_package(Boost 1.74 QUIET)
if(Boost_FOUND)
  target_link_libraries(tasks_bench PRIVATE Boost::headers)
  target_compile_definitions(tasks_bench PRIVATE KORVAN_BENCH_BOOST_RTREE=1)
endif()
