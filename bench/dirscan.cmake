korvan_bench(dirscan_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dirscan_bench.cpp DEPS korvan_ui_controls korvan_ui_main)
