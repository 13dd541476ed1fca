korvan_fuzzer(solver_input_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/solver_input_fuzz.cpp DEPS korvan_solver)
