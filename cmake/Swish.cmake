# Shared build rules: warnings, determinism, sanitizers and small helpers for modules and tests.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Simulation must give the same bits on every build: no fused multiply-add contraction.
add_compile_options(-ffp-contract=off)

if(SWISH_SANITIZE)
  add_compile_options(-fsanitize=${SWISH_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${SWISH_SANITIZE})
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

# swish_test(NAME SOURCES ... LIBS ...): one GoogleTest binary, each case a CTest test.
find_package(GTest QUIET)
include(GoogleTest)
function(swish_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SWISH_CONTENT_DIR="${SWISH_CONTENT_DIR}"
                                             SWISH_FIXTURES_DIR="${SWISH_ROOT}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SWISH_TEST=1")
endfunction()
