# Compiler settings shared by every target: warnings, sanitizers, ccache and the linker.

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
# Qt's QML compiler writes different C++ for the same file from one run to the next, so no other
# clone could reuse its objects: custom commands run through a launcher that makes it write the
# same (cmake/tools/qt-generator).
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${PROJECT_SOURCE_DIR}/cmake/tools/qt-generator")

# With the objects from the cache, linking is most of a build, and LLVM's linker links these
# debug-heavy programs several times faster than the default one.
find_program(VEXLO_LLD ld.lld)
if(VEXLO_LLD)
  add_link_options(-fuse-ld=lld)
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
# Under the address and undefined-behaviour sanitizers, a test program carries some 100 MB of
# checks' data full of pointers. Linked position-independent, the loader relocates every one of
# them each time the program starts (millions of relocations, every page of that data written),
# and the tests start their programs once per case, thousands of times a run. Linked at a fixed
# address they need no relocating and start in half the time. The shipped build keeps PIE.
if("address" IN_LIST VEXLO_SANITIZE)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
endif()

# vexlo_path_definitions(<target> NAME=value ... [VIA header ...]): definitions that hold a path of
# this checkout or its build folder. They differ between clones, and the compiler cache keys a file
# on every definition it is compiled with, so each is given only to the target's own sources that
# name it, or that include one of the VIA headers that name it: the target's other files stay
# shared between clones. A definition no source takes is an error.
function(vexlo_path_definitions target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "VIA")
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(definition IN LISTS arg_UNPARSED_ARGUMENTS)
    string(REGEX REPLACE "=.*" "" name "${definition}")
    set(pattern "${name}")
    foreach(header IN LISTS arg_VIA)
      string(REPLACE "." "\\." header "${header}")
      string(APPEND pattern "|[/\"]${header}\"")
    endforeach()
    set(taken FALSE)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" OUTPUT_VARIABLE path)
      file(STRINGS "${path}" uses REGEX "${pattern}" LIMIT_COUNT 1)
      if(uses)
        set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
          "${definition}")
        set(taken TRUE)
      endif()
    endforeach()
    if(NOT taken)
      message(FATAL_ERROR "vexlo_path_definitions: no source of ${target} takes ${name}")
    endif()
  endforeach()
endfunction()
