# The Hungarian and Romanian beam design of a chain of 10^4 beams
# (5·10^5 points, 20 cases) on all cores and on one, and the shear design of
# the points alone.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_rules_bench.cpp DEPS korvan_design_rcbeam)
