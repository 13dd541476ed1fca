# The model database's result queries on an analysed model of 10^5 elements.
korvan_bench(model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/queries_bench.cpp DEPS korvan_model_test_support korvan_analysis)
