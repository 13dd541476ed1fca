korvan_bench(loads_edit_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/load_tool_base_bench.cpp
             DEPS korvan_model_test_support korvan_loads_edit)
