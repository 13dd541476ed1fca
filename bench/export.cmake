# The member lists for steel detailing (the member list with joining and the
# three member files) and the STEP file of space frames, each beside a plain
# write of the same bytes; the beam-model file of the same frames with loads
# and beam forces.
korvan_bench(exchange_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/export_bench.cpp
  DEPS korvan_exchange korvan_model_test_support korvan_results_store)
