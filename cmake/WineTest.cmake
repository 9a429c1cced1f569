# Every test executable runs under Wine, in a prefix owned by the build tree.
# One ctest entry per executable: each Wine start costs time.
set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(WINE_BED ${CMAKE_SOURCE_DIR}/tests/wine)

add_test(NAME wine_prefix_setup COMMAND ${WINE_BED}/wine-prefix.sh setup ${WINE_PREFIX_DIR} ${WINE_LOCALE_DIR})
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine_prefix_teardown COMMAND ${WINE_BED}/wine-prefix.sh teardown ${WINE_PREFIX_DIR})
set_tests_properties(wine_prefix_teardown PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(<target> [ENV var=value...] [TIMEOUT seconds])
function(add_wine_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT;NAME" "ENV;ARGS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${WINE_BED}/wine-run.sh ${WINE_PREFIX_DIR} $<TARGET_FILE:${target}> ${ARG_ARGS})
  set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wineprefix
    TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENV}")
endfunction()

# A cross-built GoogleTest from Debian's sources.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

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
