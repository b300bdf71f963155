# The program's feature folders (app/<Feature>): each one a static library Vexlo<Feature> whose
# headers and sources sit side by side in its folder and are included as "<Feature>/Type.h".
# Features are added lowest layer first; a feature may link only features added before it, so
# the layers cannot be crossed upwards and no cycle can form.

include(CMakeParseArguments)

set_property(GLOBAL PROPERTY VEXLO_APP_FEATURES "")

# vexlo_add_app_feature(<Feature> [NO_QT] SOURCES ... [FEATURES lower features...]
#                       [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Makes the static library Vexlo<Feature>. FEATURES names the lower features it builds on
# (without the "Vexlo" prefix); naming one that is not added yet fails configuration. NO_QT makes
# configuration fail if Qt reaches the library. Its tests/ folder is added when tests are built;
# label its tests with <Feature> (vexlo_add_test(... LABEL <Feature> ...)).
function(vexlo_add_app_feature feature)
  cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;FEATURES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  get_property(added GLOBAL PROPERTY VEXLO_APP_FEATURES)
  set(feature_targets "")
  foreach(lower IN LISTS ARG_FEATURES)
    if(NOT lower IN_LIST added)
      message(FATAL_ERROR "app/${feature} builds on ${lower}, which is not a lower layer (added so far: ${added})")
    endif()
    list(APPEND feature_targets Vexlo${lower})
  endforeach()

  set(target Vexlo${feature})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(${target}
    PUBLIC ${feature_targets} ${ARG_PUBLIC_LIBS}
    PRIVATE vexlo_warnings ${ARG_PRIVATE_LIBS})
  if(ARG_NO_QT)
    set_property(GLOBAL APPEND PROPERTY VEXLO_NO_QT_TARGETS ${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXLO_APP_FEATURES ${feature})
  if(VEXLO_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()
