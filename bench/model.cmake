korvan_bench(model_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_bench.cpp
  DEPS korvan_model_test_support korvan_model korvan_graphics_drawing)
