korvan_fuzzer(modelfile_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/modelfile_fuzz.cpp
  DEPS korvan_model_test_support korvan_design_rccolumn korvan_model korvan_files)
