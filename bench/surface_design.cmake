# The required surface reinforcement of large slabs and shells: one case, an
# envelope, governing combinations, the store's queries and its memory.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/surface_design_bench.cpp DEPS korvan_design_rcbeam)
