# The steel design rebuild: gathering, checks on worker threads, condensing;
# the utilisation diagram of a long member against the reads it makes.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/steel_design_bench.cpp
             DEPS korvan_model_test_support korvan_diagrams korvan_design_steel korvan_analysis)
