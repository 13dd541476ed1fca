# The joint design's collection of the selected joints and their design
# forces on a large analysed selection.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/joint_run_bench.cpp
             DEPS korvan_design_steel korvan_model_test_support)
