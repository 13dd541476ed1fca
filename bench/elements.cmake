# The element tools' own work on large selections: the bar and surface
# tools' survey and apply, the domain tool's building from line loops, and
# the meshing command's share beside the mesher's time, the support
# tools' value lists, survey and apply, the degrees-of-freedom and spring
# tools' whole work after their dialogs, the gap tool's survey, value
# lists and apply, and the line-to-line interface tool's search and apply.
korvan_bench(elements_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/elements_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_support_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_dof_spring_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_gap_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_interface_bench.cpp DEPS korvan_edit_elements)
