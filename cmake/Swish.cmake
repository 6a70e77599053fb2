# Shared build rules: warnings, determinism, sanitizers and small helpers for modules and tests.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Simulation must give the same bits on every build: no fused multiply-add contraction.
add_compile_options(-ffp-contract=off)

# Keep the build tree small: compressed debug sections in objects and binaries, and thin
# archives that name their objects instead of holding a second copy of them.
add_compile_options(-gz)
add_link_options(-Wl,--compress-debug-sections=zlib)
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

if(SWISH_SANITIZE)
  set(swish_sanitizers ${SWISH_SANITIZE})
  # The undefined set leaves out a double too large for its integer; that is undefined too.
  if(SWISH_SANITIZE MATCHES "undefined")
    string(APPEND swish_sanitizers ",float-cast-overflow")
  endif()
  add_compile_options(-fsanitize=${swish_sanitizers} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=${swish_sanitizers})
endif()

set(SWISH_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(SWISH_ROOT ${SWISH_ROOT} ABSOLUTE)
set(SWISH_CONTENT_DIR ${SWISH_ROOT}/content)

# Adds every listed subdirectory that has a CMakeLists.txt (modules arrive over time).
function(swish_add_optional_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# swish_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(swish_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${SWISH_ROOT})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# Under sanitizers every test runs through `env` with the leak suppressions of third-party
# libraries (tests/sanitizer/lsan.supp) and with the GL driver loaded from the start. Mesa
# unloads its driver when a window closes; memory that only the driver's own data pointed to
# then reads as leaked, from a module the report cannot even name. Loaded first, the driver
# stays until exit and that memory stays reachable. (Every DRI driver is one file under several
# names, so this one covers whichever the display picks.) The launcher carries these because a
# test's ENVIRONMENT keeps only one variable through test discovery.
set(SWISH_TEST_LAUNCHER)
if(SWISH_SANITIZE)
  set(SWISH_TEST_LAUNCHER env "LSAN_OPTIONS=suppressions=${SWISH_ROOT}/tests/sanitizer/lsan.supp")
  if(SWISH_SANITIZE MATCHES "address")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE swish_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(SWISH_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
    if(SWISH_GL_DRIVER AND EXISTS "${swish_libasan}")
      list(APPEND SWISH_TEST_LAUNCHER "LD_PRELOAD=${swish_libasan}:${SWISH_GL_DRIVER}")
    endif()
  endif()
endif()

# swish_test(NAME SOURCES ... LIBS ... [TIMEOUT seconds]): one GoogleTest binary, each case a
# CTest test. Every case fails after 60 s, so a hang names itself instead of stalling the run;
# a binary whose cases need longer gives TIMEOUT, with the reason beside the call.
find_package(GTest QUIET)
include(GoogleTest)
function(swish_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  if(SWISH_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${SWISH_TEST_LAUNCHER}")
  endif()
  target_compile_definitions(${name} PRIVATE SWISH_CONTENT_DIR="${SWISH_CONTENT_DIR}"
                                             SWISH_FIXTURES_DIR="${SWISH_ROOT}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SWISH_TEST=1" TIMEOUT ${A_TIMEOUT})
endfunction()
