# Tests of every build (native, sanitized, Windows under Wine, fuzz) run in one
# ctest; each build's prefix keeps their names apart.
function(capsum_add_test name)
  add_test(NAME "${CAPSUM_TEST_PREFIX}${name}" ${ARGN})
endfunction()

# GoogleTest: Debian's prebuilt library natively, its sources for MinGW.
macro(capsum_use_gtest)
  if(NOT TARGET GTest::gtest_main)
    if(WIN32)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
      # Newer googletest sources define these aliases themselves.
      if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
      endif()
      if(NOT TARGET GTest::gtest_main)
        add_library(GTest::gtest_main ALIAS gtest_main)
      endif()
    else()
      find_package(GTest REQUIRED)
    endif()
  endif()
endmacro()
