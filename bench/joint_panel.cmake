korvan_bench(design_steel_ui_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/joint_panel_bench.cpp
  DEPS korvan_design_steel_ui)
