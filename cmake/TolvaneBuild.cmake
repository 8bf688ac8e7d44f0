# Shared build settings: warnings, sanitizers, ccache, unity builds and the
# helpers every area, test and benchmark folder uses.

option(TOLVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TOLVANE_UNITY_BUILD "Compile each area as a few unity translation units" ON)
option(TOLVANE_BENCH "Build the benchmark programs" ON)
option(TOLVANE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(TOLVANE_TSAN "Build with ThreadSanitizer (run the tests labelled tsan)" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra)
if(TOLVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(TOLVANE_SANITIZE=1)
endif()
if(TOLVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

set(TOLVANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# add_subdirectory for every folder matching the globs that has a CMakeLists.txt,
# so a new area, test or benchmark folder needs no edit here.
function(tolvane_add_subdirs)
  foreach(pattern IN LISTS ARGN)
    file(GLOB candidates LIST_DIRECTORIES true ${TOLVANE_ROOT}/${pattern})
    list(SORT candidates)
    foreach(dir IN LISTS candidates)
      if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
      endif()
    endforeach()
  endforeach()
endfunction()

# tolvane_area(<name> SOURCES ... [DEPS ...] [PUBLIC_INCLUDE dir...])
# One static library per engine area, named tolvane_<name>.
function(tolvane_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  add_library(tolvane_${name} STATIC ${A_SOURCES})
  set(includes ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_PUBLIC_INCLUDE)
    set(includes ${A_PUBLIC_INCLUDE})
  endif()
  target_include_directories(tolvane_${name} PUBLIC ${includes})
  target_link_libraries(tolvane_${name} PUBLIC ${A_DEPS})
  set_target_properties(tolvane_${name} PROPERTIES UNITY_BUILD ${TOLVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# tolvane_test(<name> SOURCES ... LIBS ...): one GoogleTest program, its cases registered with ctest.
include(GoogleTest)
function(tolvane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${TOLVANE_ROOT}/tests/support)
  # Observing runtime hooks for tests that do not boot the runner.
  target_sources(${name} PRIVATE ${TOLVANE_ROOT}/tests/support/ObservedRuntime.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# tolvane_bench(<name> SOURCES ... LIBS ...): one Google Benchmark program (built, not run by CI).
if(NOT TARGET bench)
  add_custom_target(bench)
endif()
function(tolvane_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  add_dependencies(bench ${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
