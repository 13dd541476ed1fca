# The element tools' own work on large selections: the bar and surface
# tools' survey and apply, the domain tool's building from line loops, and
# the meshing command's share beside the mesher's time, the support
# tools' value lists, survey and apply, the degrees-of-freedom and spring
# tools' whole work after their dialogs, the gap tool's survey, value
# lists and apply, the line-to-line interface tool's search and apply, and
# the local mesh refinements and rigid bodies (the halving beside Gmsh's
# refinement where libgmsh is installed).
korvan_bench(edit_elements_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/elements_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_support_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_dof_spring_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_gap_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_interface_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/elements_refinement_bench.cpp DEPS korvan_model_test_support korvan_edit_elements)
find_path(GMSH_INCLUDE_DIR gmsh.h)
find_library(GMSH_LIBRARY gmsh)
if(TARGET edit_elements_bench AND GMSH_INCLUDE_DIR AND GMSH_LIBRARY)
  target_include_directories(edit_elements_bench SYSTEM PRIVATE ${GMSH_INCLUDE_DIR})
  target_link_libraries(edit_elements_bench PRIVATE ${GMSH_LIBRARY})
  target_compile_definitions(edit_elements_bench PRIVATE KORVAN_BENCH_GMSH)
endif()
