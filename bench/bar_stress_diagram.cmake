# The bar stress diagram of a chain of beams: building its functions
# against reading the same stresses from the result store.
korvan_bench(diagrams_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bar_stress_diagram_bench.cpp
             DEPS korvan_model_test_support korvan_diagrams korvan_analysis)
