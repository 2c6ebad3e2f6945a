# Helpers that give every subsystem folder the same shape: a portable library
# built in both builds and a window library built only for Windows.

# vell_portable_library(<name> <sources>...)
function(vell_portable_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VELL_UNITY_BUILD})
endfunction()

# vell_ui_library(<name> <sources>...): window code; Windows build only. Never
# a unity build: the Windows build is where each window file is compiled on
# its own, so that a missing include shows.
function(vell_ui_library name)
  if(WIN32)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC user32 gdi32 comctl32 comdlg32 advapi32 shell32)
  endif()
endfunction()

# vell_test_code(<target>): test code is compiled without optimisation or
# debug information. It was most of each build's compile time and needs
# neither; the libraries it tests keep the build's flags. Without optimisation
# the cross compiler also no longer reports warnings from inside the standard
# library's headers through the precompiled header.
function(vell_test_code name)
  target_compile_options(${name} PRIVATE -O0 -g0)
endfunction()

# vell_test(<name> SOURCES <files>... LIBS <libs>... [WINDOW])
# One test executable per folder. WINDOW marks tests that open real windows:
# they are built and run only in the Windows build, under Wine with an X display.
function(vell_test name)
  cmake_parse_arguments(arg "WINDOW" "" "SOURCES;LIBS" ${ARGN})
  if(arg_WINDOW AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock vell_test_support)
  vell_test_code(${name})
  target_precompile_headers(${name} REUSE_FROM vell_test_support)
  if(WIN32 AND arg_WINDOW)
    target_link_libraries(${name} PRIVATE vell_resources vell_window_test_support)
  endif()
  if(arg_WINDOW)
    set(label window)
  else()
    set(label portable)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 300)
  if(arg_WINDOW)
    # Window tests share one desktop: run side by side, they take each
    # other's focus.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop)
  endif()
endfunction()
