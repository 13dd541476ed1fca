# The architectural model at the sizes of large buildings: reading the .ach
# file, building the wireframe, deleting half the objects and the blocks of
# the model file.
korvan_bench(model_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/arch_bench.cpp
  DEPS korvan_model_test_support korvan_model)
