# The merge of coincident objects and the dimension line table at the sizes
# of large models, beside Gmsh's removal of duplicate nodes (linked only
# here, and only where libgmsh-dev is installed).
korvan_bench(model_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/merge_bench.cpp
  DEPS korvan_model_test_support korvan_model)
find_path(GMSH_INCLUDE_DIR gmsh.h)
find_library(GMSH_LIBRARY gmsh)
if(GMSH_INCLUDE_DIR AND GMSH_LIBRARY)
  target_include_directories(model_bench SYSTEM PRIVATE ${GMSH_INCLUDE_DIR})
  target_link_libraries(model_bench PRIVATE ${GMSH_LIBRARY})
  target_compile_definitions(model_bench PRIVATE KORVAN_BENCH_GMSH)
endif()
