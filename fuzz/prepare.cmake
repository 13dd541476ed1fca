# Its seeds are the model-file corpus.
korvan_fuzzer(prepare_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prepare_fuzz.cpp DEPS korvan_analysis korvan_files)
