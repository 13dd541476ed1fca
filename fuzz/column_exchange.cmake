korvan_fuzzer(column_exchange_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/column_exchange_fuzz.cpp
  DEPS korvan_design_rccolumn)
