korvan_fuzzer(colormap_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/colormap_fuzz.cpp DEPS korvan_display)
