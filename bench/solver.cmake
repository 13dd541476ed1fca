# The profile equation solver against two yardsticks measured in the same run:
# OpenBLAS dgemm and CHOLMOD's supernodal Cholesky (linked here only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVAN_OPENBLAS REQUIRED openblas)
korvan_bench(solver_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/solver_bench.cpp
             DEPS korvan_solver ${KORVAN_OPENBLAS_LINK_LIBRARIES} cholmod)
target_include_directories(solver_bench PRIVATE ${KORVAN_OPENBLAS_INCLUDE_DIRS} /usr/include/suitesparse)
