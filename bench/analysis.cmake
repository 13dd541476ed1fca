# A linear static run of frames built in the model database, phase by phase.
korvan_bench(analysis_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp DEPS korvan_model_test_support korvan_analysis)
