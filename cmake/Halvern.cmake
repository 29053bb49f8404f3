# Shared helpers for the project's CMake files.

# halvern_test(NAME src... LIBS lib... [HEADLESS])
# One GoogleTest executable; its cases are registered with CTest one by one.
# HEADLESS tests also run in the sanitizer build.
function(halvern_test name)
  cmake_parse_arguments(T "HEADLESS" "" "LIBS" ${ARGN})
  if(HALVERN_HEADLESS_ONLY AND NOT T_HEADLESS)
    return()
  endif()
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    HALVERN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    HALVERN_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output"
    HALVERN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALVERN_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# halvern_library(NAME src... [LIBS lib...])
function(halvern_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# halvern_glob_library(NAME [LIBS lib...]): a library of every .cpp directly in the calling folder.
function(halvern_glob_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# halvern_glob_test(NAME [LIBS lib...] [HEADLESS]): one test program of every .cpp in the calling folder.
function(halvern_glob_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    halvern_test(${name} ${srcs} ${ARGN})
  endif()
endfunction()

# halvern_bench(NAME src... LIBS lib...): a Google Benchmark program bench_<NAME>.
function(halvern_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
