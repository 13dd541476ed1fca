korvan_bench(animation_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/animation_bench.cpp DEPS korvan_display korvan_platform_gdi)
