korvan_fuzzer(sectionlibrary_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sectionlibrary_fuzz.cpp
  DEPS korvan_sections)
