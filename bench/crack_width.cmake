# The crack widths of large slabs: one case and governing combinations, beside
# the closed form of the cracked section over the same faces.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crack_width_bench.cpp DEPS korvan_design_rcbeam)
