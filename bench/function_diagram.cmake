# The function diagrams: the placement of 10^3 to 10^5 value labels, and a
# repaint of four plots of 10^5 points each onto an off-screen bitmap.
korvan_bench(diagrams_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/function_diagram_bench.cpp DEPS korvan_diagrams)
