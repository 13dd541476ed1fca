# The structural member chains of the steel design: the chains of a large
# selection of bars, and the model's check of its stored members.
korvan_bench(steel_design_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/steel_chain_bench.cpp
             DEPS korvan_design_steel korvan_model_test_support)
