# The bar geometry of the column section editor: one candidate bar tested
# against the contour and 500 bars from the bar bucket, with the scan over
# every bar as its anchor; the cover region of a circle of 360 vertices with
# 10 holes.
korvan_bench(design_rccolumn_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rccolumn_editor_geometry_bench.cpp
             DEPS korvan_design_rccolumn)
