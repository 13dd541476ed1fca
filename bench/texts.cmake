find_package(fmt REQUIRED)
korvan_bench(texts_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texts_bench.cpp DEPS korvan_results_texts fmt::fmt)
target_compile_definitions(texts_bench PRIVATE KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
add_dependencies(texts_bench texttables)
