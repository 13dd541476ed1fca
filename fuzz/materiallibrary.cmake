korvan_fuzzer(materiallibrary_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/materiallibrary_fuzz.cpp
              DEPS korvan_sections_dialogs)
