# Shared build rules: warnings, determinism, sanitizers and small helpers for modules and tests.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Simulation must give the same bits on every build: no fused multiply-add contraction.
add_compile_options(-ffp-contract=off)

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
  target_compile_definitions(${name} PRIVATE SWISH_CONTENT_DIR="${SWISH_CONTENT_DIR}"
                                             SWISH_FIXTURES_DIR="${SWISH_ROOT}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SWISH_TEST=1" TIMEOUT ${A_TIMEOUT})
endfunction()
