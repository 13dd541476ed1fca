# The column check of one section (input from the model, interaction
# calculation, output read back), the serial calculation as its anchor, the
# exchange files' share and the containment of design-force rows.
korvan_bench(design_rccolumn_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rccolumn_bench.cpp DEPS korvan_design_rccolumn)
