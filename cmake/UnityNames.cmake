# cmake -DSRC=<src> -P UnityNames.cmake
#
# The files of a test program compile together in unity batches, so two
# helpers of one name in the anonymous namespaces of two files meet in one
# translation unit: with the same parameters the build fails, with different
# ones a call may silently reach the other file's helper. Fails when a free
# function defined at the top of a test file is defined by another file of the
# same program. Files left out of the batches (SKIP_UNITY_BUILD_INCLUSION in
# the folder's CMakeLists.txt) are not counted.
file(GLOB_RECURSE test_files RELATIVE ${SRC} ${SRC}/*.cpp)
list(FILTER test_files INCLUDE REGEX "/tests/[^/]*$")
set(faults "")
set(programs "")
foreach(f ${test_files})
  # A folder's tests, and those of its subfolders, build into one program.
  string(REGEX REPLACE "/tests/[^/]*$" "" folder "${f}")
  string(REGEX REPLACE "/(core|domains|nodes_lines|properties|stores|surfaces|versions|import|export)$" "" folder "${folder}")
  get_filename_component(name ${f} NAME)
  set(cmakelists ${SRC}/${folder}/CMakeLists.txt)
  if(EXISTS ${cmakelists})
    file(STRINGS ${cmakelists} skipped REGEX "SKIP_UNITY_BUILD_INCLUSION")
    string(FIND "${skipped}" "${name}" at)
    if(NOT at EQUAL -1)
      continue()
    endif()
  endif()
  string(MAKE_C_IDENTIFIER "${folder}" key)
  list(APPEND programs ${key})
  file(STRINGS ${SRC}/${f} lines REGEX "^[A-Za-z_][A-Za-z0-9_:<>, *&]*[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(")
  foreach(line ${lines})
    if(line MATCHES "^(TEST|TYPED_TEST|INSTANTIATE|namespace|using|class|struct|enum|return|typedef|static_assert|template)")
      continue()
    endif()
    string(REGEX MATCH "[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(" m "${line}")
    set(fn ${CMAKE_MATCH_1})
    if(fn STREQUAL "" OR fn MATCHES "^(operator|main)$")
      continue()
    endif()
    set(where "${${key}_${fn}}")
    if(where AND NOT where STREQUAL f)
      string(APPEND faults "${f}: ${fn} is also a helper of ${where}, and they compile together; rename one\n")
    elseif(NOT where)
      set(${key}_${fn} ${f})
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
