korvan_bench(tables_model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_tables_surface_loads_bench.cpp
             DEPS korvan_tables_model)
