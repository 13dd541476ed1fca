korvan_fuzzer(rtf_template SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rtf_template_fuzz.cpp DEPS korvan_reports korvan_platform_vcl)
