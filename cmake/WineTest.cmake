# Every test executable runs under Wine, in a prefix owned by the build tree:
# a 32-bit prefix for the i686 build, a 64-bit one for its x86_64 twin. With
# ORVANE_WOW64_TESTS, the i686 build's end-to-end runs also go into a 64-bit
# prefix, where a 32-bit program meets registry and file-system redirection,
# as it does on most users' machines.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(WINE_KIND win64)
else()
  set(WINE_KIND win32)
endif()
option(ORVANE_WOW64_TESTS "Also run the end-to-end tests of the i686 build in a 64-bit prefix" OFF)
set(WINE_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(WINE_BED ${CMAKE_SOURCE_DIR}/tests/wine)

# add_wine_prefix(<fixture> <folder> <kind>): the prefix is made (once) and
# its server started by <fixture>_prefix_setup, shut down by _teardown.
function(add_wine_prefix fixture folder kind)
  set_property(GLOBAL PROPERTY WINE_PREFIX_${fixture} ${folder})
  add_test(NAME ${fixture}_prefix_setup COMMAND ${WINE_BED}/wine-prefix.sh setup ${folder} ${kind} ${WINE_LOCALE_DIR})
  set_tests_properties(${fixture}_prefix_setup PROPERTIES FIXTURES_SETUP ${fixture})
  add_test(NAME ${fixture}_prefix_teardown COMMAND ${WINE_BED}/wine-prefix.sh teardown ${folder})
  set_tests_properties(${fixture}_prefix_teardown PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

add_wine_prefix(wine ${CMAKE_BINARY_DIR}/wineprefix ${WINE_KIND})
if(ORVANE_WOW64_TESTS)
  add_wine_prefix(wow64 ${CMAKE_BINARY_DIR}/wineprefix-wow64 win64)
endif()

# add_wine_test(<target> [NAME name] [PREFIX fixture] [ENV var=value...] [ARGS...] [TIMEOUT seconds])
function(add_wine_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT;NAME;PREFIX" "ENV;ARGS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX wine)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  get_property(folder GLOBAL PROPERTY WINE_PREFIX_${ARG_PREFIX})
  add_test(NAME ${ARG_NAME} COMMAND ${WINE_BED}/wine-run.sh ${folder} $<TARGET_FILE:${target}> ${ARG_ARGS})
  set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED ${ARG_PREFIX} RESOURCE_LOCK ${folder}
    TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENV}")
endfunction()

# A cross-built GoogleTest from Debian's sources.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's configuration point for the compiler's win32 thread model,
# ahead of the installed one for every program that includes GoogleTest.
target_compile_options(gtest PUBLIC "SHELL:-iquote ${CMAKE_SOURCE_DIR}/tests/support/googletest")

# add_unit_test(<name> <sources...>): a console test program linked with the core.
function(add_unit_test name)
  if(NOT ARGN)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE uninstall_core gtest gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_wine_test(${name})
endfunction()
