# Shared build helpers.

# qx_test(NAME LABEL sources... LIBS libs...)
# One GoogleTest binary per library, registered with CTest under the library's label.
# Test binaries live in tests/ and find the libraries in program/ through their RUNPATH.
# Without QX_TESTS the target still exists (so that the lines after a qx_test call
# can configure it) but is left out of the default build and of CTest.
function(qx_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main qx_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${QX_PROGRAM_DIR}")
  if(NOT QX_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${T_LABEL}
    ENVIRONMENT "BRAND_BASE_DIR=${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qx_benchmark(NAME sources... LIBS libs...)
function(qx_benchmark name)
  if(NOT QX_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark qx_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks
    BUILD_RPATH "${QX_PROGRAM_DIR}")
endfunction()

# qx_test_only(TARGET...): helpers that only tests use (test components, probes)
# stay out of the default build when the tests do.
function(qx_test_only)
  if(NOT QX_TESTS)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# Everything that lands in program/ carries exactly the RUNPATH "$ORIGIN", as in an
# installed tree (the default build RUNPATH would add an empty entry, which makes
# the loader search the working directory).  Targets placed elsewhere (tests,
# benchmarks, build tools) keep their build RUNPATH into program/.
function(qx_program_rpaths dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(out ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(out STREQUAL "${QX_PROGRAM_DIR}")
      set_target_properties(${t} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qx_program_rpaths(${sub})
  endforeach()
endfunction()

# qx_fuzzer(NAME SOURCES sources... LIBS libs... [CORPUS dir] [DICT file] [ARGS extra...])
# A libFuzzer target (QX_FUZZ builds only) in fuzz/ of the build tree, and its
# CTest run under the label "fuzz": 20 seconds from the seed corpus (read only;
# what the run finds goes to fuzz-ci/NAME of the build tree), leaks and undefined
# behaviour fatal.  The run starts from a fixed seed, so that it tries much the
# same inputs on every submission: it guards what the long runs have shaken out,
# and a failure is one that can be replayed.  scripts/fuzz runs the same target
# for longer, from a new seed each time, with one second at most per input; here
# an input may take five, so that a busy machine does not pass for a hang.
function(qx_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} qx_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${QX_PROGRAM_DIR}")
  set(options -seed=1 -max_total_time=20 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 ${F_ARGS})
  if(F_DICT)
    list(APPEND options -dict=${F_DICT})
  endif()
  set(found ${CMAKE_BINARY_DIR}/fuzz-ci/${name})
  file(MAKE_DIRECTORY ${found})
  add_test(NAME fuzz.${name} COMMAND ${name} ${options} ${found} ${F_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120
    ENVIRONMENT "TMPDIR=/dev/shm;BRAND_BASE_DIR=${CMAKE_BINARY_DIR};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  # What scripts/fuzz needs to run the target: its seeds, dictionary and options.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.args "CORPUS=${F_CORPUS}\nDICT=${F_DICT}\nARGS=${F_ARGS}\n")
endfunction()
