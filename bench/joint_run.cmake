# The joint design's collection of the selected joints and their design
# forces on a large analysed selection.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/joint_run_bench.cpp
             DEPS korvan_design_steel korvan_model_test_support)
# The calculation run of the joint window against the calculator alone.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/joint_calc_run_bench.cpp
             DEPS korvan_design_steel korvan_design_steel_jointcalc)
if(TARGET joint)
  add_dependencies(steel_design_bench joint)
endif()
target_compile_definitions(steel_design_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
