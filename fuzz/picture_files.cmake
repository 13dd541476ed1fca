korvan_fuzzer(picture_files SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/picture_files.cpp DEPS korvan_platform_gdi)
