korvan_bench(result_scales_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result_scales_bench.cpp DEPS korvan_ui_controls)
target_compile_definitions(result_scales_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(result_scales_bench texttables)
