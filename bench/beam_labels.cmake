# The labels of a chain of 10^4 beams: the force diagrams' labels, the
# result curves filled from the design's records with their labels and
# extremes; the design of such a chain through the chain (its request, the
# run, the curves and the warnings).
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/beam_labels_bench.cpp
             ${CMAKE_CURRENT_LIST_DIR}/beam_request_bench.cpp
             DEPS korvan_model_test_support korvan_design_rcbeam)
