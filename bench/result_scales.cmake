korvan_bench(ui_controls_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result_scales_bench.cpp DEPS korvan_model_test_support korvan_ui_controls)
target_compile_definitions(ui_controls_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(ui_controls_bench texttables)
