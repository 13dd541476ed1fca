# The subspace iteration eigensolver against ARPACK's shift-invert Lanczos
# on the same matrices in the same run, its solves by the profile solver or
# CHOLMOD (ARPACK and CHOLMOD linked here only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVAN_ARPACK REQUIRED arpack)
korvan_bench(solver_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/eigen_bench.cpp
             DEPS korvan_solver ${KORVAN_ARPACK_LINK_LIBRARIES} cholmod)
target_include_directories(solver_bench PRIVATE /usr/include/suitesparse)
# A whole buckling run of a generated space frame, after its static run.
korvan_bench(solver_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/buckling_bench.cpp DEPS korvan_solver)
