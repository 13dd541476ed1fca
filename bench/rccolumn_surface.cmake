# The column window's three-dimensional interaction surface: 72 directions x
# 140 levels built into the panel's four display lists, the geometry alone,
# and a frame turned and rendered from the lists.
korvan_bench(design_rccolumn_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rccolumn_surface_bench.cpp
             DEPS korvan_design_rccolumn_ui)
