# The steel design rebuild: gathering, checks on worker threads, condensing.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/steel_design_bench.cpp
             DEPS korvan_model_test_support korvan_design_steel korvan_analysis)
