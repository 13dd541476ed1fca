# The beam design run along a long chain of beams (every point and case, on
# the workers and on one thread), beside the closed-form bending of the same
# points.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_design_bench.cpp DEPS korvan_design_rcbeam)
