# Compiler settings shared by every target: warnings, sanitizers and ccache.

option(VEXLO_WERROR "Treat warnings as errors" OFF)
set(VEXLO_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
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
