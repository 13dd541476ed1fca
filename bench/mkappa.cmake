# Moment-curvature diagrams of plate strips: one object's states and
# diagram, and the nonlinear preparation of 1000 reinforcement types.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mkappa_bench.cpp
             DEPS korvan_design_rcbeam korvan_analysis korvan_model_test_support)
