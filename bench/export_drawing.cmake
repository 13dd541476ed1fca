# The drawing exports of a plate of 10^5 elements with required
# reinforcement: the reinforcement drawing and the view as DXF, beside a
# plain write of the same bytes and an outside reader reading them.
korvan_bench(exchange_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_drawing_bench.cpp
  DEPS korvan_exchange_tasks korvan_display korvan_platform_vcl korvan_ui_views korvan_model_test_support)
target_compile_definitions(exchange_bench PRIVATE KORVAN_EXPORT_DRAWING_BENCH_BIN="${KORVAN_BIN_DIR}")
# Layer names and captions come from the built text tables.
add_dependencies(exchange_bench texttables)
