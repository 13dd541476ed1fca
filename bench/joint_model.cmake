korvan_bench(steel_design_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/joint_model_bench.cpp
  DEPS korvan_design_steel)
