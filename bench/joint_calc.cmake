korvan_bench(design_steel_jointcalc_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/joint_calc_bench.cpp
  DEPS korvan_design_steel_jointcalc)
target_compile_definitions(design_steel_jointcalc_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
if(TARGET joint)
  add_dependencies(design_steel_jointcalc_bench joint)
endif()
