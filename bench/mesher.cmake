# The advancing-front mesher beside Gmsh's frontal-Delaunay and Triangle with
# a 30 degree quality bound, called as programs on the same domains in the
# same run (rows of a program that is not installed are skipped).
korvan_bench(mesher_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mesher_bench.cpp DEPS korvan_mesher)
