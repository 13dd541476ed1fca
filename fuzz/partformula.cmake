korvan_fuzzer(partformula_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/partformula_fuzz.cpp
  DEPS korvan_ui_views)
