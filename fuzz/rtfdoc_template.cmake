korvan_fuzzer(rtfdoc_template SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rtfdoc_template_fuzz.cpp DEPS korvan_libs_rtfdoc)
