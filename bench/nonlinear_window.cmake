# The nonlinear function diagram window, offscreen: its static diagram, a
# slider drag by the mouse and the copied metafile, for 10^3 to 10^5-point curves.
korvan_bench(diagrams_ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nonlinear_window_bench.cpp DEPS korvan_diagrams_ui)
