korvan_fuzzer(packedfile_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/packedfile_fuzz.cpp
  DEPS korvan_foundation_stores)
