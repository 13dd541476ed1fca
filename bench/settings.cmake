korvan_bench(foundation_settings_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/settings_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/number_texts_bench.cpp
  DEPS korvan_foundation_settings)
