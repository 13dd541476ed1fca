# The beam drawing's repaint of a long chain (half a million points), with
# and without design results, and its anchors: the reduction of one curve
# to pixel columns alone and one curve drawn through every point.
korvan_bench(design_rcbeam_draw_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_draw_bench.cpp DEPS korvan_design_rcbeam_ui)
