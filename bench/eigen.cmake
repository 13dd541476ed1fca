# The subspace iteration eigensolver against ARPACK's shift-invert Lanczos
# on the same matrices in the same run (ARPACK linked here only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVAN_ARPACK REQUIRED arpack)
korvan_bench(eigen_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/eigen_bench.cpp
             DEPS korvan_solver ${KORVAN_ARPACK_LINK_LIBRARIES})
