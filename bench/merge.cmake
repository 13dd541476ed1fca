# The merge of coincident objects and the dimension line table at the sizes
# of large models.
korvan_bench(merge_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/merge_bench.cpp
  DEPS korvan_model)
