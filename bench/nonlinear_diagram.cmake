# The nonlinear function diagram: gathering two curves over 10^2 to 10^5
# increments against reading the same values through the result queries,
# drawing 10^5-point curves, and a slider drag over the kept picture.
korvan_bench(diagrams_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nonlinear_diagram_bench.cpp DEPS korvan_diagrams)
