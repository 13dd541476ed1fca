korvan_fuzzer(sectionclip_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sectionclip_fuzz.cpp
  DEPS korvan_tables_model)
