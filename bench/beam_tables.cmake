# The beam reinforcement table and summary over a long designed chain: the
# table opened and one screen of its rows formatted, and the summary's
# significant points.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_tables_bench.cpp DEPS korvan_design_rcbeam)
