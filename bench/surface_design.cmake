# The required surface reinforcement of large slabs and shells: one case, an
# envelope, governing combinations, the store's queries and its memory; the
# placed reinforcement tool's pass over the largest required reinforcement
# of a large selection.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_design_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/placed_reinforcement_bench.cpp
             DEPS korvan_model_test_support korvan_design_rcbeam)
