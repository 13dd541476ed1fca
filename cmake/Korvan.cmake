option(KORVAN_TEST_PCH "Test programs share a precompiled GoogleTest header" ON)
# The test programs' own files are compiled for a quick build, not for speed:
# the code under test lies in the libraries, compiled as the program is.
# At -Og instead of -O2 a test file takes about a third less CPU time to compile.
set(KORVAN_TEST_OPT -Og CACHE STRING "Optimisation of the test programs' own files")
# GoogleTest's header costs seconds of compile time in every test file; one
# precompiled copy, made by a program of its own, serves every test program
# (a cold build on two cores took 4 to 11 % less time with it).
# A precompiled header fits only code compiled alike: the test programs and
# that program are compiled with -fPIC, as Qt asks of the programs that link it.
if(KORVAN_TEST_PCH AND NOT KORVAN_FUZZ)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/korvan_test_pch.cpp CONTENT "int main() { return 0; }\n")
  add_executable(korvan_test_pch ${CMAKE_BINARY_DIR}/korvan_test_pch.cpp)
  target_link_libraries(korvan_test_pch PRIVATE GTest::gtest)
  target_compile_options(korvan_test_pch PRIVATE -fPIC ${KORVAN_TEST_OPT})
  target_precompile_headers(korvan_test_pch PRIVATE <gtest/gtest.h>)
endif()

# korvan_use_test_pch(<target>): a test program compiles at KORVAN_TEST_OPT
# with the shared precompiled header (korvan_folder calls it for the programs
# it makes).
function(korvan_use_test_pch target)
  target_compile_options(${target} PRIVATE ${KORVAN_TEST_OPT})
  if(TARGET korvan_test_pch)
    # GCC 12 sees buffers overrun inside std::string concatenations where a
    # file is compiled with the precompiled header, and only there.
    set(false_alarms -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    target_compile_options(${target} PRIVATE -fPIC "$<$<CXX_COMPILER_ID:GNU>:${false_alarms}>")
    target_precompile_headers(${target} REUSE_FROM korvan_test_pch)
  endif()
endfunction()

# The main of every test program: it fails a run that ends before it has
# finished or that skips a test under ./test, stops a test that stalls, and
# runs the tests that are children of other tests only when asked.
if(NOT KORVAN_FUZZ)
  add_library(korvan_test_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestMain.cpp)
  target_link_libraries(korvan_test_main PRIVATE GTest::gtest)
  target_compile_options(korvan_test_main PRIVATE -fPIC ${KORVAN_TEST_OPT})
endif()

option(KORVAN_STD_PCH "Libraries share a precompiled header of the standard library" ON)
# Reading the standard library's headers took over a third of a library file's
# compile time; one precompiled copy, made by a library of its own, serves
# every library without a precompiled header of its own.
if(KORVAN_STD_PCH AND NOT KORVAN_FUZZ)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/korvan_std_pch.cpp CONTENT "")
  add_library(korvan_std_pch STATIC ${CMAKE_BINARY_DIR}/korvan_std_pch.cpp)
  target_precompile_headers(korvan_std_pch PRIVATE <algorithm> <cmath> <cstdint> <cstring> <functional>
                            <map> <memory> <string> <vector>)
endif()

# korvan_use_std_pch(<library>): the library compiles with the shared
# precompiled standard headers, unless it has a precompiled header of its own.
function(korvan_use_std_pch target)
  if(TARGET korvan_std_pch)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(NOT own)
      target_precompile_headers(${target} REUSE_FROM korvan_std_pch)
    endif()
  endif()
endfunction()

option(KORVAN_UNITY "Compile the test and benchmark programs in batches of files" ON)
# A cold build of the libraries took half the CPU time in chosen batches.
option(KORVAN_LIBRARY_UNITY "Compile the libraries in chosen batches of files" ON)
set(KORVAN_CHOSEN_BATCH 8 CACHE STRING "Most files of a benchmark program compiled together in one batch")
# The system's Python (a started one costs over a second here behind a version manager's shim).
find_program(KORVAN_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
set(KORVAN_UNITY_GROUPS ${CMAKE_CURRENT_LIST_DIR}/unity_groups.py)
# korvan_chosen_unity(<target>): the target's files compile in batches,
# each batch one translation unit, so that the headers they share are read
# and their templates made once per batch instead of once per file. Unlike
# the test programs' batches, these are chosen: two files share one only
# when neither names what the other declares for itself
# (cmake/unity_groups.py), so that no helper of one file reaches another's
# code. korvan_unity_batches() at the end chooses them for every such target
# in one pass, and a check before each build stops it with a message when an
# edit has made two files of a batch meet.
function(korvan_chosen_unity target)
  if(NOT KORVAN_UNITY OR NOT KORVAN_CHOSEN_BATCH GREATER 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batched)
  foreach(f ${sources})
    if(NOT f MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${f})
      set(f ${dir}/${f})
    endif()
    get_source_file_property(skip ${f} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
    if(NOT skip)
      list(APPEND batched ${f})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVAN_UNITY_TARGETS ${target})
  set_property(GLOBAL PROPERTY KORVAN_UNITY_SOURCES_${target} ${batched})
endfunction()

function(korvan_unity_batches)
  get_property(targets GLOBAL PROPERTY KORVAN_UNITY_TARGETS)
  if(NOT targets)
    return()
  endif()
  set(list_file ${CMAKE_BINARY_DIR}/unity-sources.txt)
  set(groups_file ${CMAKE_BINARY_DIR}/unity-groups.txt)
  set(text "")
  set(all_sources)
  foreach(target ${targets})
    get_property(sources GLOBAL PROPERTY KORVAN_UNITY_SOURCES_${target})
    foreach(f ${sources})
      string(APPEND text "${target}\t${f}\n")
    endforeach()
    list(APPEND all_sources ${sources})
  endforeach()
  file(WRITE ${list_file} "${text}")
  execute_process(COMMAND ${KORVAN_PYTHON} -S ${KORVAN_UNITY_GROUPS} ${KORVAN_CHOSEN_BATCH} ${list_file}
                  OUTPUT_FILE ${groups_file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${KORVAN_UNITY_GROUPS} failed")
  endif()
  file(STRINGS ${groups_file} lines)
  foreach(line ${lines})
    string(REGEX MATCH "^([^\t]+)\t([^\t]+)\t(.+)$" _ "${line}")
    if(CMAKE_MATCH_2 STREQUAL "-")
      set_source_files_properties(${CMAKE_MATCH_3} TARGET_DIRECTORY ${CMAKE_MATCH_1}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      set_source_files_properties(${CMAKE_MATCH_3} TARGET_DIRECTORY ${CMAKE_MATCH_1}
                                  PROPERTIES UNITY_GROUP "${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/unity-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${KORVAN_PYTHON} -S ${KORVAN_UNITY_GROUPS} --check ${groups_file}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${all_sources} ${groups_file} ${KORVAN_UNITY_GROUPS}
    COMMENT "Checking the unity batches" VERBATIM)
  add_custom_target(korvan_unity_check DEPENDS ${stamp})
  foreach(target ${targets})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    add_dependencies(${target} korvan_unity_check)
  endforeach()
endfunction()

# A folder configured while the batches held 8 files kept 8 in its cache
# without anyone asking for it: it takes 16 too, so that it groups the files
# as a fresh clone does. A folder's first configure keeps what it is given.
if(NOT DEFINED CACHE{KORVAN_UNITY_BATCH_SET} AND "$CACHE{KORVAN_UNITY_BATCH}" STREQUAL "8"
   AND EXISTS ${CMAKE_BINARY_DIR}/unity-sources.txt)
  message(STATUS "Test programs now compile in batches of 16 files (this folder held 8)")
  unset(KORVAN_UNITY_BATCH CACHE)
endif()
set(KORVAN_UNITY_BATCH 16 CACHE STRING "Files compiled together in one batch (0: a whole target)")
set(KORVAN_UNITY_BATCH_SET ON CACHE INTERNAL "The batch size was set by this or a later configure")
# korvan_unity(<target>): the target's files compile in batches, each batch as
# one translation unit, so the headers they share are read once per batch (a
# cold build of the model's tests took 62 % less CPU time in batches of 8, and
# all the test programs 15 % less again in batches of 16).
# The files of a batch share one namespace: a helper of the same name in the
# anonymous namespaces of two files clashes. Give such helpers names of their
# own; where that is not sensible, leave the file out of the batches, in the
# folder's CMakeLists.txt:
#   set_source_files_properties(tests/FooTest.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Build with -DKORVAN_UNITY_BATCH=0 to see every clash a target holds at once;
# the unity_names test finds test helpers of one name that would clash, or,
# with different parameters, silently call each other.
function(korvan_unity target)
  if(KORVAN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVAN_UNITY_BATCH})
    # Inside a batch no file is the main file, so GCC would warn of every
    # test fixture in an anonymous namespace, as it does of one in a header.
    target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
  endif()
endfunction()

# korvan_library_batches(<library>): the library compiles in chosen batches
# (korvan_chosen_unity) when KORVAN_LIBRARY_UNITY is on. Deferred to the end
# of the calling folder, which may still set its files' properties; a folder
# that declares its library itself calls it as korvan_folder does.
function(korvan_library_batches target)
  if(KORVAN_LIBRARY_UNITY)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL korvan_chosen_unity ${target})")
    # Inside a batch no file is the main file: GCC would warn of every
    # member of a type from an anonymous namespace, as it does in a header.
    target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
  endif()
endfunction()

# korvan_test_program(<program> [SHARDS n] [COST seconds] [ENVIRONMENT var=value...])
#
# Registers a test program with CTest, run from the build folder. With
# SHARDS n it becomes n entries, <program>_1of<n> .. <program>_<n>of<n>, each
# running every n-th test of the program (GoogleTest's sharding), that CTest
# runs at once: a program that takes minutes alone no longer holds the end of
# a run on a few cores. COST, the program's seconds shared out over its
# entries, lets a run without timings of its own (a fresh clone) start the
# longest entries first.
function(korvan_test_program program)
  cmake_parse_arguments(KT "" "SHARDS;COST" "ENVIRONMENT" ${ARGN})
  if(NOT KT_SHARDS OR KT_SHARDS LESS 2)
    set(names ${program})
    set(KT_SHARDS 1)
  else()
    set(names)
    foreach(i RANGE 1 ${KT_SHARDS})
      list(APPEND names ${program}_${i}of${KT_SHARDS})
    endforeach()
  endif()
  set(index 0)
  foreach(test IN LISTS names)
    add_test(NAME ${test} COMMAND ${program} --gtest_brief=1)
    set(env ${KT_ENVIRONMENT})
    if(KT_SHARDS GREATER 1)
      list(APPEND env GTEST_TOTAL_SHARDS=${KT_SHARDS} GTEST_SHARD_INDEX=${index})
    endif()
    set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    if(env)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
    endif()
    if(KT_COST)
      math(EXPR cost "${KT_COST} / ${KT_SHARDS}")
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# korvan_folder(<name> [DEPS lib...] [TEST_DEPS lib...] [TEST_SHARDS n] [TEST_COST seconds])
#
# One static library per source folder, made of the folder's *.cpp, and one
# GoogleTest program made of its tests/*.cpp, registered with CTest as a single
# test (or as TEST_SHARDS entries; TEST_COST, its seconds, for a run without
# timings of its own to start the longest first: korvan_test_program). The
# library is called korvan_<name>, the test program <name>_tests.
# Include paths are rooted at src/, so headers are included as
# "foundation/SwapFile.h".
function(korvan_folder name)
  cmake_parse_arguments(KF "" "TEST_SHARDS;TEST_COST" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(korvan_${name} STATIC ${sources})
    target_include_directories(korvan_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvan_${name} PUBLIC ${KF_DEPS})
    # Deferred: the folder may still give the library a precompiled header of its own.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL korvan_use_std_pch korvan_${name})")
    korvan_library_batches(korvan_${name})
  else()
    # A folder of headers only (or one whose first module is still to come).
    add_library(korvan_${name} INTERFACE)
    target_include_directories(korvan_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvan_${name} INTERFACE ${KF_DEPS})
  endif()

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources AND NOT KORVAN_FUZZ)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE korvan_${name} ${KF_TEST_DEPS}
                          GTest::gtest GTest::gmock korvan_test_main)
    target_compile_definitions(${name}_tests PRIVATE
      KORVAN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      KORVAN_BIN_DIR="${KORVAN_BIN_DIR}")
    korvan_use_test_pch(${name}_tests)
    korvan_unity(${name}_tests)
    korvan_test_program(${name}_tests SHARDS "${KF_TEST_SHARDS}" COST "${KF_TEST_COST}"
                        ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endfunction()

# GCC 12 at -O2 may fold the kind sets' member functions of two sizes that
# one batch instantiates and then warn that the smaller set is indexed past
# its end (the index is checked against the set's size). The libraries whose
# batches pick sets by kind say so here.
function(korvan_kind_set_batches target)
  target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds>")
endfunction()
