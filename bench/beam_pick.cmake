# Picking a support under the mouse among the supports of a long chain: the
# ordered index beside the plain scan in chain order.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_pick_bench.cpp DEPS korvan_design_rcbeam)
