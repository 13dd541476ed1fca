# The bar tools of the column section editor: a row of 100 bars laid along a
# full circle, and 500 selected bars moved, each as the tool's final click
# does it (images, checks, one undo step, the bars added).
korvan_bench(design_rccolumn_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rccolumn_editor_tools_bench.cpp
             DEPS korvan_design_rccolumn)
