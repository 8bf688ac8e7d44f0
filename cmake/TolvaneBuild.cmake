# Shared build settings: warnings, sanitizers, ccache, unity builds and the
# helpers every area, test and benchmark folder uses.

option(TOLVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TOLVANE_UNITY_BUILD "Compile each area as a few unity translation units" ON)
option(TOLVANE_BENCH "Build the benchmark programs" ON)
option(TOLVANE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(TOLVANE_TSAN "Build with ThreadSanitizer (run the tests labelled tsan)" OFF)
option(TOLVANE_TEST_SHARDS "Split the long test programs into their SHARDS ctest entries" ON)
option(TOLVANE_BENCH_RUN "Register a short run of every benchmark with ctest (label bench)" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # With the sloppiness the test programs, which use a precompiled header, are cached; the
  # precompiled headers are cached apart for each worktree (CompilerLauncher.sh says why).
  set(launcher sh ${CMAKE_CURRENT_LIST_DIR}/CompilerLauncher.sh ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

add_compile_options(-Wall -Wextra)

# Sanitizer builds (CI's) are sized for a small machine. Line tables are all a sanitizer's stack
# trace needs (-g1: no types or locals, half the size of a test program), and the engine's areas
# are optimised a little (-O1: a game test takes a third less CPU, the areas compile in about the
# time they took at -O0 -g; -O2 compiles them in the same CPU time but saves the end-to-end runs
# and the game tests nothing, their time being the sanitizers' and the game code's). Everything
# else (tests, tools, benchmarks, game code at the game's level) stays at -O0, where the optimiser
# would cost compile time and save no test time.
set(TOLVANE_SANITIZE_DEBUG "-g1" CACHE STRING "Debug information level of sanitizer builds")
set(TOLVANE_SANITIZE_OPTIMIZATION "-O1" CACHE STRING "Optimisation level of the engine's areas in sanitizer builds")
set(TOLVANE_DEBUG_INFO -g)
# Any other build may set its level too (tools/test.sh's does, -g1): with full debug information
# each of the ~180 test programs, linking the whole engine, carries all its types and locals, and
# the test build took 21 GB; line tables give a failing test's stack trace its lines.
set(TOLVANE_DEBUG_LEVEL "" CACHE STRING "Debug information level of every unit (-g1: line tables only); empty keeps the build type's")
if(TOLVANE_DEBUG_LEVEL AND NOT (TOLVANE_SANITIZE OR TOLVANE_TSAN))
  add_compile_options(${TOLVANE_DEBUG_LEVEL})
  set(TOLVANE_DEBUG_INFO ${TOLVANE_DEBUG_LEVEL})
endif()
# The programs' debug sections compressed by the linker (tools/test.sh's build: its line tables
# and function records are most of a test program, and compressed its build takes 5.3 GB, not
# 7.6; the links take some 40 cpu-s more in all). The debuggers, the sanitizers' symbolizer and
# the crash report's libdw read them as they are.
option(TOLVANE_COMPRESS_DEBUG "Compress the programs' debug sections when linking" OFF)
if(TOLVANE_COMPRESS_DEBUG)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--compress-debug-sections=zlib>)
endif()
set(TOLVANE_AREA_OPTIONS)
# The data-file writers run at build time, once for every test world: in sanitizer builds their
# code is optimised fully (-O2: at -O1 the string and table templates they spend their time in
# stay out of line; a world's writing takes a fifth less CPU, and they compile in about the same
# time). Still sanitized, so their own tests check them as they are.
set(TOLVANE_WRITER_OPTIONS)
if(TOLVANE_SANITIZE OR TOLVANE_TSAN)
  add_compile_options(${TOLVANE_SANITIZE_DEBUG})
  set(TOLVANE_DEBUG_INFO ${TOLVANE_SANITIZE_DEBUG})
  set(TOLVANE_AREA_OPTIONS ${TOLVANE_SANITIZE_OPTIMIZATION})
  set(TOLVANE_WRITER_OPTIONS -O2)
endif()
# Release builds (the shipped program's: tools/run.sh) optimise the program and the benchmark of
# its levels whole at link time under gcc: a level's frame is made of small calls across the areas
# (a member read from game code into the façade, into the runtime's variables), which only the
# link can put in line; it takes a level's frame 5-12% less CPU. The areas and the game's code keep
# their machine code beside the optimiser's (fat objects), so that every other program links them
# as before, unoptimised across its units. The developers' build (RelWithDebInfo) does without:
# each of the two links takes some 280 cpu-s.
set(lto_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT (TOLVANE_SANITIZE OR TOLVANE_TSAN))
  set(lto_default ON)
endif()
option(TOLVANE_LTO "Optimise the program and its level benchmark whole at link time (gcc)" ${lto_default})
set(TOLVANE_LTO_OPTIONS)
if(TOLVANE_LTO)
  set(TOLVANE_LTO_OPTIONS -flto=auto -ffat-lto-objects)
  list(APPEND TOLVANE_AREA_OPTIONS ${TOLVANE_LTO_OPTIONS})
endif()
# Profile-guided optimisation of the shipped program (gcc; tools/profile.sh). A
# tree configured with TOLVANE_PROFILE=generate counts, in every area and in game code, which
# branches and calls its programs take, into TOLVANE_PROFILE_DIR; a tree with TOLVANE_PROFILE=use
# reads those counts back and lays its code out for them (a level's frame takes 13-28% less CPU).
# The counts are named by the object's path inside its build tree, so that the two trees share
# them. Code the counts don't cover (a unit changed since, one the run never reached) is optimised
# as without them.
set(TOLVANE_PROFILE "" CACHE STRING "Profile-guided optimisation (gcc): empty, generate or use")
set(TOLVANE_PROFILE_DIR "${CMAKE_BINARY_DIR}/profile" CACHE PATH "Where TOLVANE_PROFILE writes or reads the counts")
set(TOLVANE_PROFILE_OPTIONS)
if(TOLVANE_PROFILE STREQUAL "generate")
  set(TOLVANE_PROFILE_OPTIONS -fprofile-generate=${TOLVANE_PROFILE_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
      -fprofile-update=prefer-atomic)
  add_link_options(-fprofile-generate)
elseif(TOLVANE_PROFILE STREQUAL "use")
  set(TOLVANE_PROFILE_OPTIONS -fprofile-use=${TOLVANE_PROFILE_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
      -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch)
elseif(TOLVANE_PROFILE)
  message(FATAL_ERROR "TOLVANE_PROFILE is \"${TOLVANE_PROFILE}\": empty, generate or use")
endif()
if(TOLVANE_PROFILE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "TOLVANE_PROFILE needs gcc (the counts are gcc's)")
endif()
list(APPEND TOLVANE_AREA_OPTIONS ${TOLVANE_PROFILE_OPTIONS})
# tolvane_whole_program(<target>): link the program with the link-time optimiser (TOLVANE_LTO).
function(tolvane_whole_program target)
  if(TOLVANE_LTO)
    set_target_properties(${target} PROPERTIES TOLVANE_WHOLE_PROGRAM ON)
    target_link_options(${target} PRIVATE -flto=auto)
  endif()
endfunction()
# tolvane_late_library_name(<var> <library file> <what>): the file name a library opened at its
# first use (LateLibraries.h) is loaded by, its name with the major version ("libzip.so.5"), from
# the file the build found (a link or the library itself).
function(tolvane_late_library_name var file what)
  get_filename_component(name "${file}" REALPATH)
  get_filename_component(name "${name}" NAME)
  string(REGEX REPLACE "(\\.so\\.[0-9]+).*$" "\\1" name "${name}")
  if(NOT name MATCHES "\\.so\\.[0-9]+$")
    message(FATAL_ERROR "The ${what}'s file name could not be found (got '${name}')")
  endif()
  set(${var} "${name}" PARENT_SCOPE)
endfunction()
# lld links a sanitizer test program several times faster than the default linker, and some
# 150 programs are linked (tools/install-deps.sh installs it; without it the default is used).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TOLVANE_HAVE_LLD)
# One thread each: its threads cost more CPU than they save wall time for a program of this size
# (a sanitizer test program: about 1.4 CPU-s a link on all cores against 0.9 on one, in about the
# same wall time), and the build links many programs side by side anyway.
# A whole program (below) is linked by gcc's own linker instead, which runs its link-time
# optimiser.
if(TOLVANE_HAVE_LLD)
  set(not_whole "$<NOT:$<BOOL:$<TARGET_PROPERTY:TOLVANE_WHOLE_PROGRAM>>>")
  add_link_options("$<${not_whole}:-fuse-ld=lld>" "$<${not_whole}:-Wl,--threads=1>")
endif()
# A position-independent sanitizer program carries a relative relocation for every pointer in
# its instrumented data (a quarter of its size), which each link writes and each start applies.
if(TOLVANE_SANITIZE OR TOLVANE_TSAN)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# tolvane_libraries_first(): called once every target is defined (with cmake/AreaCheck.cmake read). Under the sanitizers the
# engine's libraries are optimised (-O1) and the code around them is not (game code, tests): each
# unoptimised unit carries its own copy of every inline and template function it uses, and the
# linker keeps the first copy it reads, which was the unoptimised one, since a program's objects
# and the game's come before the libraries. The engine then called its own templates (containers,
# strings, the façade's values) unoptimised. Naming each program's static libraries before its
# objects as well (the engine's areas first) makes the libraries' copies the ones kept, for the
# engine and the code around it alike: a recorded path under the sanitizers takes about a sixth
# less CPU. lld resolves an archive wherever it stands, so only which copy is kept changes.
function(tolvane_libraries_first)
  if(NOT (TOLVANE_SANITIZE AND TOLVANE_HAVE_LLD))
    return()
  endif()
  get_property(areas GLOBAL PROPERTY TOLVANE_AREAS)
  tolvane_targets_under(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(whole ${target} TOLVANE_WHOLE_PROGRAM)
    if(NOT type STREQUAL "EXECUTABLE" OR whole)
      continue()
    endif()
    set(pending ${target})
    set(seen)
    set(archives)
    set(others)
    while(pending)
      list(POP_FRONT pending current)
      tolvane_link_items(${current} items)
      foreach(item IN LISTS items)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen OR NOT TARGET ${item})
          continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(imported ${item} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(item_type ${item} TYPE)
        if(item_type STREQUAL "STATIC_LIBRARY" AND item IN_LIST areas)
          list(APPEND archives $<TARGET_FILE:${item}>)
        elseif(item_type STREQUAL "STATIC_LIBRARY")
          list(APPEND others $<TARGET_FILE:${item}>)
        endif()
        list(APPEND pending ${item})
      endforeach()
    endwhile()
    if(archives OR others)
      target_link_options(${target} PRIVATE ${archives} ${others})
    endif()
  endforeach()
endfunction()

if(TOLVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # No code for the stack-use-after-return check, which runs only when ASAN_OPTIONS asks for it
  # (detect_stack_use_after_return) and nothing here asks: its frames cost a tenth of an -O0
  # test unit's compile (clang's switch; gcc builds keep theirs).
  add_compile_options($<$<OR:$<COMPILE_LANG_AND_ID:CXX,Clang>,$<COMPILE_LANG_AND_ID:C,Clang>>:-fsanitize-address-use-after-return=never>)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(TOLVANE_SANITIZE=1)
endif()
if(TOLVANE_FUZZ)
  # Coverage feedback from every library a fuzz target links, not only from its harness.
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
if(TOLVANE_TSAN)
  add_compile_definitions(TOLVANE_TSAN=1)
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
# One static library per engine area, named tolvane_<name>. An area may span several folders:
# each folder calls tolvane_area with the same name and adds its sources, its folder as an
# include directory and its dependencies, in whatever order the folders are read.
function(tolvane_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  set(target tolvane_${name})
  if(NOT TARGET ${target})
    add_library(${target} STATIC)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${TOLVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE ${TOLVANE_AREA_OPTIONS})
    set_property(GLOBAL APPEND PROPERTY TOLVANE_AREAS ${target})
  endif()
  target_sources(${target} PRIVATE ${A_SOURCES})
  set(includes ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_PUBLIC_INCLUDE)
    set(includes ${A_PUBLIC_INCLUDE})
  endif()
  target_include_directories(${target} PUBLIC ${includes})
  target_link_libraries(${target} PUBLIC ${A_DEPS})
endfunction()

# The optimised programs (areas, benchmarks) share precompiled headers under clang only: gcc
# reports the standard headers' own warnings when they come from a precompiled header at -O2.
set(TOLVANE_SHARED_PCH OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(TOLVANE_SHARED_PCH ON)
endif()
# tolvane_share_area_pch(): called once every area is defined. The standard headers, parsed again
# by every unity file, were up to half of a small area's compile (a tenth of all the areas'
# together): they are precompiled once (area_pch)
# and reused by every area compiled with the areas' own options (one with options of its own
# keeps its headers as they stand). _REENTRANT as SDL2's flags give it to the areas that link the
# host, so that the one header fits them all.
function(tolvane_share_area_pch)
  if(NOT TOLVANE_SHARED_PCH)
    return()
  endif()
  add_library(area_pch STATIC ${TOLVANE_ROOT}/cmake/AreaPch.cpp)
  target_compile_options(area_pch PRIVATE ${TOLVANE_AREA_OPTIONS})
  get_target_property(shared area_pch COMPILE_OPTIONS)
  target_compile_options(area_pch PRIVATE -D_REENTRANT)
  target_precompile_headers(area_pch PRIVATE ${TOLVANE_STD_PCH_HEADERS})
  get_property(areas GLOBAL PROPERTY TOLVANE_AREAS)
  foreach(area IN LISTS areas)
    get_target_property(options ${area} COMPILE_OPTIONS)
    if("${options}" STREQUAL "${shared}")
      target_compile_options(${area} PRIVATE -D_REENTRANT)
      target_precompile_headers(${area} REUSE_FROM area_pch)
    endif()
  endforeach()
endfunction()

# tolvane_test(<name> SOURCES ... LIBS ... [LABELS ...] [ALONE source...] [SHARDS n]):
# one GoogleTest program, registered with ctest as one test that runs the whole program in one
# process (starting a sanitizer build of a program costs more than most of its cases). A failure
# is named by the program's own output. SHARDS splits a long program into n ctest entries,
# `<name>.shard<i>`, each running every n-th case in one process, so that ctest -j spreads it;
# with TOLVANE_TEST_SHARDS off (CI: two cores gain nothing from shards) it runs whole, started
# first and given the shards' time. Its sources are compiled a few to a unity file; ALONE names
# those whose file-local names clash with another's and are compiled on their own.
# The order is the program's own unless GTEST_SHUFFLE/GTEST_RANDOM_SEED are set, as
# tools/test.sh does under CI; every program must pass whole in any order.
# Test programs build fast rather than run fast: no optimisation in any configuration, and
# GoogleTest with the standard headers precompiled once (test_pch) and reused by every one (the
# programs of a test world reuse test_world_pch, which holds the world's headers too).
# SDL2's flags define _REENTRANT for whatever links the host; every test program defines it,
# so that one precompiled header fits them all.
# In a unity file a test's fixture in an unnamed namespace comes from an included file, which
# GCC reports as a subobject-linkage problem though each test file is still its own scope. And
# GoogleTest's assertions are written to be the body of an unbraced if (they block the else
# themselves), which GCC still reports as an ambiguous else.
set(TOLVANE_TEST_OPTIONS -O0 -D_REENTRANT $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage> $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-else>)
# Under the sanitizers the code of a test or benchmark file itself skips UndefinedBehaviorSanitizer's
# null and alignment checks: they guard every reference GoogleTest's macros take and cost a third
# of such a file's compile time. A null dereference there still stops the program with a stack
# trace (AddressSanitizer), and everything the file calls (engine, game code, test support)
# keeps every check.
set(TOLVANE_CHECK_FILE_OPTIONS)
if(TOLVANE_SANITIZE)
  set(TOLVANE_CHECK_FILE_OPTIONS -fno-sanitize=null,alignment)
  list(APPEND TOLVANE_TEST_OPTIONS ${TOLVANE_CHECK_FILE_OPTIONS})
endif()
set(TOLVANE_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <optional> <set> <string> <string_view> <thread> <unordered_map>
  <utility> <vector>)
set(TOLVANE_TEST_PCH_HEADERS <gtest/gtest.h> ${TOLVANE_STD_PCH_HEADERS})
# The programs that boot a test world (they link tolvane_testworld or tolvane_gameworld) reuse a
# second header, which adds the test world's own headers and the standard ones its tests use:
# they were about a fifth of a game test unit's compile. It holds nothing a new asset row changes (the
# generated name lists stay out), so a row still recompiles only what names it.
set(TOLVANE_TEST_WORLD_PCH_HEADERS ${TOLVANE_TEST_PCH_HEADERS}
  <chrono> <deque> <filesystem> <fstream> <limits> <random> <sstream>
  [["TestWorld.h"]] [["DirectX11/Graphics_DisplayM.h"]] [["Code_String.h"]] [["Code_Error.h"]] [["IO_Main.h"]])
function(tolvane_test_pch pch)
  if(TARGET ${pch})
    return()
  endif()
  add_library(${pch} STATIC ${TOLVANE_ROOT}/cmake/TestPch.cpp)
  target_link_libraries(${pch} PRIVATE GTest::gtest)
  target_compile_options(${pch} PRIVATE ${TOLVANE_TEST_OPTIONS})
  if(pch STREQUAL "test_world_pch")
    target_link_libraries(${pch} PRIVATE tolvane_testworld)
    target_precompile_headers(${pch} PRIVATE ${TOLVANE_TEST_WORLD_PCH_HEADERS})
  else()
    target_precompile_headers(${pch} PRIVATE ${TOLVANE_TEST_PCH_HEADERS})
  endif()
endfunction()

# Target tsan_tests builds every program labelled tsan, the ones `ctest -L tsan` runs (a
# program labelled by hand adds itself with add_dependencies).
if(NOT TARGET tsan_tests)
  add_custom_target(tsan_tests)
endif()
function(tolvane_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS;LABELS;ALONE" ${ARGN})
  set(pch test_pch)
  if(tolvane_testworld IN_LIST T_LIBS OR tolvane_gameworld IN_LIST T_LIBS)
    set(pch test_world_pch)
  endif()
  tolvane_test_pch(${pch})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${TOLVANE_ROOT}/tests/support)
  # Observing runtime hooks, the variable area's services and stand-ins for the needs of instances,
  # the built-in variables, the window mode, the room draw, the loader, rooms, event dispatch,
  # skeletons and input, for tests that do not boot the runner. The stand-ins of the last eight
  # refer to their tables weakly (a program may not link those areas); the first three are areas
  # every test program links. Compiled once, out of the unity files, and linked into every test
  # program; one environment fills them before any case.
  if(NOT TARGET tolvane_test_standins)
    add_library(tolvane_test_standins OBJECT ${TOLVANE_ROOT}/tests/support/ObservedRuntime.cpp
      ${TOLVANE_ROOT}/tests/support/InstanceStandIns.cpp ${TOLVANE_ROOT}/tests/support/VariableStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/WindowModeStandIns.cpp ${TOLVANE_ROOT}/tests/support/RoomDrawStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/LoaderStandIns.cpp ${TOLVANE_ROOT}/tests/support/RoomStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/EventStandIns.cpp ${TOLVANE_ROOT}/tests/support/SkeletonStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/InputStandIns.cpp ${TOLVANE_ROOT}/tests/support/CollectorStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/HookStandIns.cpp
      ${TOLVANE_ROOT}/tests/support/StandInEnvironment.cpp)
    set_target_properties(tolvane_test_standins PROPERTIES UNITY_BUILD OFF)
    target_include_directories(tolvane_test_standins PRIVATE ${TOLVANE_ROOT}/tests/support
      ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Graphics ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Graphics_API
      ${TOLVANE_ROOT}/Runner/VC_Runner/Host/Graphics ${TOLVANE_ROOT}/Runner/VC_Runner/Files/IO
      ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Room ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Object
      ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Animation ${TOLVANE_ROOT}/Runner/VC_Runner/Files/Function
      ${TOLVANE_ROOT}/Runner/VC_Runner/Files/RoomDraw)
    # Their headers only: the tables are reached through weak references.
    target_include_directories(tolvane_test_standins PRIVATE
      $<TARGET_PROPERTY:tolvane_variable,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:tolvane_timeline,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:tolvane_sound,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:tolvane_sprite,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(tolvane_test_standins PRIVATE GTest::gtest)
    target_compile_options(tolvane_test_standins PRIVATE ${TOLVANE_TEST_OPTIONS})
  endif()
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:tolvane_test_standins>)
  # A game test program reads a name list of its own (see tolvane_own_name_list).
  if(tolvane_gameworld IN_LIST T_LIBS)
    tolvane_own_name_list(${name} ${CMAKE_CURRENT_BINARY_DIR}/names/${name} SOURCES ${T_SOURCES}
      OBJECTS ${TOLVANE_TEST_OBJECT_TABLES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} tolvane_variable GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_options(${name} PRIVATE ${TOLVANE_TEST_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM ${pch})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TOLVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  if(T_ALONE)
    set_source_files_properties(${T_ALONE} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  # A file that defines a game's names asks the façade for definitions before it first includes
  # it: the world header, which has included it already, would make them declarations.
  if(pch STREQUAL "test_world_pch")
    foreach(source IN LISTS T_SOURCES)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(EXISTS ${path})
        file(STRINGS ${path} defines REGEX "^#define TXL_NAMES_DEFINE")
        if(defines)
          set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
            SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
  set(whole $<TARGET_FILE:${name}>)
  # Tests never open the machine's sound output: the audio engine mixes into its silent device,
  # which keeps the game's time (a sound lasts its frames however fast or slow the machine runs).
  # Nor do they wait out the frame pacing in real time: a test world steps hundreds of frames,
  # and the headless host's pacing sleeps would be most of a game test's wall time (a test of
  # the pacing itself sets the switch as it needs).
  set(environment TOLVANE_AUDIO=frames TOLVANE_UNTHROTTLED=1)
  set(entries)
  if(T_SHARDS GREATER 1 AND TOLVANE_TEST_SHARDS)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.shard${index} COMMAND ${whole})
      set_tests_properties(${name}.shard${index} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND entries ${name}.shard${index})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${whole})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    if(T_SHARDS GREATER 1)
      math(EXPR timeout "300 * ${T_SHARDS}")
      set_tests_properties(${name} PROPERTIES COST ${T_SHARDS}000 TIMEOUT ${timeout})
    endif()
    list(APPEND entries ${name})
  endif()
  set_tests_properties(${entries} PROPERTIES LABELS "${T_LABELS}")
  if("tsan" IN_LIST T_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# tolvane_bench(<name> SOURCES ... LIBS ... [CHECK_COST s]): one Google Benchmark program. With
# TOLVANE_BENCH_RUN (CI) ctest runs each benchmark once to its end (label bench), which checks the
# set-ups, not the timings. CHECK_COST is about how many seconds that run takes under the
# sanitizers, given for the long ones so that ctest starts them first (a clean clone has no
# times of an earlier run). The area table must name it (cmake/Areas.cmake): its links and
# includes are checked as a program's.
if(NOT TARGET bench)
  add_custom_target(bench)
endif()
# WIRED: the program's answers to every area's needs are installed before the benchmarks run
# (for benchmarks that drive engine areas without booting a world).
# The benchmark header and the standard headers were two thirds of a benchmark file's compile:
# they are precompiled once (bench_pch) and reused by every program, as the test programs do.
# _REENTRANT as in the test programs, so that the one header fits the programs that link the host.
set(TOLVANE_BENCH_OPTIONS -D_REENTRANT ${TOLVANE_CHECK_FILE_OPTIONS})
function(tolvane_bench name)
  cmake_parse_arguments(B "WIRED" "CHECK_COST" "SOURCES;LIBS" ${ARGN})
  if(B_WIRED)
    list(APPEND B_SOURCES ${TOLVANE_ROOT}/bench/support/Wired.cpp)
    list(APPEND B_LIBS tolvane_win32)
  endif()
  if(TOLVANE_SHARED_PCH AND NOT TARGET bench_pch)
    add_library(bench_pch STATIC EXCLUDE_FROM_ALL ${TOLVANE_ROOT}/cmake/BenchPch.cpp)
    target_link_libraries(bench_pch PRIVATE benchmark::benchmark)
    target_compile_options(bench_pch PRIVATE ${TOLVANE_BENCH_OPTIONS})
    target_precompile_headers(bench_pch PRIVATE <benchmark/benchmark.h> ${TOLVANE_STD_PCH_HEADERS})
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  tolvane_area_checked(${name})
  add_dependencies(bench ${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_options(${name} PRIVATE ${TOLVANE_BENCH_OPTIONS})
  if(TOLVANE_SHARED_PCH)
    target_precompile_headers(${name} REUSE_FROM bench_pch)
  endif()
  # Run as a check (TOLVANE_BENCH_CHECK): a benchmark whose work is long may shorten it there, and
  # one that gives up on its set-up (a skip with an error) fails the check.
  if(TOLVANE_BENCH_RUN)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TOLVANE_AUDIO=null;TOLVANE_BENCH_CHECK=1" LABELS bench
      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
    if(B_CHECK_COST)
      set_tests_properties(${name} PROPERTIES COST ${B_CHECK_COST})
    endif()
  endif()
endfunction()

# The game's build type. Game code (every event and script written through the façade, the test
# games and the compile benchmark's event file) is compiled at its own level, kept with debug
# information; the compile benchmark reads it from tolvane_game_options.txt in the build
# directory. Optimised builds compile it at -O2: unoptimised, every small function of the façade's
# headers an event calls (a value's release, a member reference's making) is an out-of-line call,
# and a level's frame takes 2-10% more CPU; its units compile in 180 cpu-s at -O2 against 111 at
# -O0 (game/facade/README.md has the figures). Sanitizer builds keep -O0: there the game's 1,010 units
# compile cold in 330 job-s at -O0 and 760 at -O1, while the recorded runs of the game and its
# test worlds take no less CPU at -O1 (the engine's checked work, not the game's statements, is
# their cost).
if(TOLVANE_SANITIZE OR TOLVANE_TSAN)
  set(game_level "-O0")
else()
  set(game_level "-O2")
endif()
set(TOLVANE_GAME_OPTIMIZATION "${game_level}" CACHE STRING "Optimisation level of game code (-O0, -Og, -O1, ...)")
set(TOLVANE_GAME_OPTIONS ${TOLVANE_GAME_OPTIMIZATION} ${TOLVANE_DEBUG_INFO})
string(JOIN " " game_options ${TOLVANE_GAME_OPTIONS})
file(WRITE ${CMAKE_BINARY_DIR}/tolvane_game_options.txt "${game_options}\n")
# tolvane_game_sources(<target> [SOURCES ...]): compile the target's sources (or only the listed
# ones) as game code, at the game's level. In a test program,
# whose sources share one precompiled header, only the level is set: debug information the header
# was built without would make it unusable.
function(tolvane_game_sources target)
  cmake_parse_arguments(G "" "" "SOURCES" ${ARGN})
  set(level ${TOLVANE_GAME_OPTIMIZATION})
  set(options ${level} ${TOLVANE_DEBUG_INFO} ${TOLVANE_LTO_OPTIONS} ${TOLVANE_PROFILE_OPTIONS})
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(pch STREQUAL "bench_pch" AND G_SOURCES)
    # A benchmark's header is precompiled at the benchmark's level, which game code may not share.
    set_property(SOURCE ${G_SOURCES} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  elseif(pch)
    set(options ${level})
  endif()
  if(G_SOURCES)
    set_property(SOURCE ${G_SOURCES} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
  else()
    target_compile_options(${target} PRIVATE ${options})
  endif()
endfunction()

# tolvane_test_https_server(<target>): a test program that starts HTTPS servers on 127.0.0.1
# (tests/support/LoopbackHttpsServer.h) is told where the openssl tool, Python and the server
# script are.
function(tolvane_test_https_server target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(TOLVANE_OPENSSL_TOOL openssl REQUIRED)
  target_compile_definitions(${target} PRIVATE
    TOLVANE_OPENSSL="${TOLVANE_OPENSSL_TOOL}"
    TOLVANE_PYTHON="${Python3_EXECUTABLE}"
    TOLVANE_HTTPS_SERVER_SCRIPT="${TOLVANE_ROOT}/tests/support/loopback_https_server.py")
endfunction()
