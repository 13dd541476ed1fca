find_package(fmt REQUIRED)
korvan_bench(results_texts_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texts_bench.cpp DEPS korvan_model_test_support korvan_results_texts fmt::fmt)
target_compile_definitions(results_texts_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(results_texts_bench texttables)
