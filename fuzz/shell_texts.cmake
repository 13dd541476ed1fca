korvan_fuzzer(shell_texts_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shell_texts_fuzz.cpp DEPS korvan_ui_main)
