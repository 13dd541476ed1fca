korvan_bench(results_store_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/results_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/results_surfaces_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/results_pick_bench.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/results_display_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/results_components_bench.cpp
  DEPS korvan_model_test_support korvan_results_store korvan_model korvan_display)
