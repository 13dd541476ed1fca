korvan_bench(tables_model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_filter_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_tree_bench.cpp DEPS korvan_tables_model)
