# The result processing's store steps for beams and supports on a building frame,
# and the readers of section displacements and support forces.
korvan_bench(results_store_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/results_beam_bench.cpp DEPS korvan_model_test_support korvan_analysis korvan_results_store korvan_model)
