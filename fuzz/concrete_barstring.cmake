korvan_fuzzer(concrete_barstring SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/concrete_barstring_fuzz.cpp
              DEPS korvan_libs_concrete_qxbet318)
