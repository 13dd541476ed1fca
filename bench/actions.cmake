korvan_bench(ui_main_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/actions_bench.cpp DEPS korvan_model_test_support korvan_ui_main)
