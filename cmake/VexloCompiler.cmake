# Compiler settings shared by every target: warnings, sanitizers and ccache.

option(VEXLO_WERROR "Treat warnings as errors" OFF)
set(VEXLO_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

# ccache keeps its cache outside the checkout (its own default folder, or CCACHE_DIR). Paths under
# the source folder are hashed relative to it and the working folder is left out of the hash, so a
# build in another clone (CI's, a worktree) reuses what this one compiled.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_vexlo_ccache ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vexlo_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vexlo_ccache})
endif()

add_library(vexlo_warnings INTERFACE)
target_compile_options(vexlo_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(VEXLO_WERROR)
  target_compile_options(vexlo_warnings INTERFACE -Werror)
endif()

if(VEXLO_SANITIZE)
  list(JOIN VEXLO_SANITIZE "," _vexlo_sanitizers)
  add_compile_options(-fsanitize=${_vexlo_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_vexlo_sanitizers})
endif()
