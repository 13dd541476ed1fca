korvan_fuzzer(zel_params_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zel_params_fuzz.cpp DEPS korvan_libs_rtfdoc)
