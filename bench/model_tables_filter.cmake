korvan_bench(tables_model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_filter_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_combinations_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_autocombinations_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_tree_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_rows_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_browser_bench.cpp DEPS korvan_model_test_support korvan_tables_model)
# The tree's texts come from the built text tables.
target_compile_definitions(tables_model_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(tables_model_bench texttables)
