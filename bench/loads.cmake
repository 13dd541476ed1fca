korvan_bench(loads_data_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loads_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/loads_code_dialogs_bench.cpp
  DEPS korvan_model_test_support korvan_model korvan_loads_data korvan_ui_main)
