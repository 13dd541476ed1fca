korvan_fuzzer(plotfile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plotfile_fuzz.cpp DEPS korvan_libs_rtfdoc)
