# The result processing's store steps for beams and supports on a building frame.
korvan_bench(results_beam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/results_beam_bench.cpp DEPS korvan_analysis)
