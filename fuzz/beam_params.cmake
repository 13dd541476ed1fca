korvan_fuzzer(beam_params_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/beam_params_fuzz.cpp DEPS korvan_design_rcbeam)
