korvan_fuzzer(joint_outputs_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/joint_outputs_fuzz.cpp DEPS korvan_design_steel)
