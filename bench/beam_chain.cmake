# Loading a long chain of beams from its analysis results, and its force
# diagrams over the support zones, densified, with envelopes and labels.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_chain_bench.cpp
             DEPS korvan_design_rcbeam korvan_analysis korvan_model_test_support)
