korvan_fuzzer(settings_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/settings_fuzz.cpp DEPS korvan_foundation_settings)
