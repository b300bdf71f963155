# The program's feature folders (app/<Feature>): each one a static library Vexlo<Feature> whose
# headers and sources sit side by side in its folder and are included as "<Feature>/Type.h", and
# its Qt side Vexlo<Feature>Screens made from <Feature>/screens.
#
# The folders sit in layers, declared lowest first with vexlo_app_layer. A folder's libraries may
# link the libraries of lower layers and of their own feature, never those of a sibling (a folder
# of the same layer) nor of a higher layer; vexlo_check_app_layers refuses any other link,
# however it was made, when configuration ends.

include(CMakeParseArguments)

set_property(GLOBAL PROPERTY VEXLO_APP_FEATURES "")
set_property(GLOBAL PROPERTY VEXLO_APP_LAYER_FOLDERS "")
set_property(GLOBAL PROPERTY VEXLO_APP_LAYER_COUNT 0)
set_property(GLOBAL PROPERTY VEXLO_APP_TARGETS "")

# vexlo_app_layer(<folder>...)
# Declares the next layer up. Its folders are siblings; "<Folder>:<Feature>" declares a folder
# that belongs to a feature of the same layer (its screen side), so the two may link each other.
function(vexlo_app_layer)
  get_property(rank GLOBAL PROPERTY VEXLO_APP_LAYER_COUNT)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts -1 owner)
    set_property(GLOBAL PROPERTY VEXLO_APP_LAYER_RANK_${folder} ${rank})
    set_property(GLOBAL PROPERTY VEXLO_APP_LAYER_OWNER_${folder} ${owner})
    set_property(GLOBAL APPEND PROPERTY VEXLO_APP_LAYER_FOLDERS ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
  set_property(GLOBAL PROPERTY VEXLO_APP_LAYER_COUNT ${rank})
endfunction()

# Sets `out` to an empty string when app/<from> may link app/<to>, else to why it may not.
function(_vexlo_app_link_refusal from to out)
  get_property(from_rank GLOBAL PROPERTY VEXLO_APP_LAYER_RANK_${from})
  get_property(to_rank GLOBAL PROPERTY VEXLO_APP_LAYER_RANK_${to})
  get_property(from_owner GLOBAL PROPERTY VEXLO_APP_LAYER_OWNER_${from})
  get_property(to_owner GLOBAL PROPERTY VEXLO_APP_LAYER_OWNER_${to})
  set(reason "")
  if(from_owner STREQUAL to_owner OR to_rank LESS from_rank)
    set(reason "")
  elseif(to_rank EQUAL from_rank)
    set(reason "a sibling feature (features never link each other: the containers wire them)")
  else()
    set(reason "a higher layer")
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

# Records `target` as a library of app/<folder>, checked by vexlo_check_app_layers.
function(_vexlo_app_register folder target)
  get_property(rank GLOBAL PROPERTY VEXLO_APP_LAYER_RANK_${folder} SET)
  if(NOT rank)
    message(FATAL_ERROR "app/${folder} is in no layer: declare it with vexlo_app_layer")
  endif()
  set_target_properties(${target} PROPERTIES VEXLO_APP_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY VEXLO_APP_TARGETS ${target})
endfunction()

# vexlo_add_app_feature(<Feature> [NO_QT] SOURCES ... [FEATURES lower features...]
#                       [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Makes the static library Vexlo<Feature>. FEATURES names the lower features it builds on
# (without the "Vexlo" prefix); naming one that is not added yet, a sibling or a higher one fails
# configuration. NO_QT makes configuration fail if Qt reaches the library. Its tests/ folder is
# added when tests are built; label its tests with <Feature> (vexlo_add_test(... LABEL <Feature> ...)).
function(vexlo_add_app_feature feature)
  cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;FEATURES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  get_property(added GLOBAL PROPERTY VEXLO_APP_FEATURES)
  set(feature_targets "")
  foreach(lower IN LISTS ARG_FEATURES)
    if(NOT lower IN_LIST added)
      message(FATAL_ERROR "app/${feature} builds on ${lower}, which is not a lower layer (added so far: ${added})")
    endif()
    _vexlo_app_link_refusal(${feature} ${lower} refusal)
    if(refusal)
      message(FATAL_ERROR "app/${feature} builds on ${lower}, ${refusal}")
    endif()
    list(APPEND feature_targets Vexlo${lower})
  endforeach()

  set(target Vexlo${feature})
  add_library(${target} STATIC ${ARG_SOURCES})
  _vexlo_app_register(${feature} ${target})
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

# vexlo_add_app_screens(<Feature> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Makes the static library Vexlo<Feature>Screens, the feature's Qt side (called from
# <Feature>/screens): its headers included by name, moc on, linked to Vexlo<Feature>. The other
# app libraries it links are held to the layers like the feature's own. The QML module and the
# tests are the caller's (qt_add_qml_module(Vexlo<Feature>Screens ...)).
function(vexlo_add_app_screens feature)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target Vexlo${feature}Screens)
  add_library(${target} STATIC ${ARG_SOURCES})
  _vexlo_app_register(${feature} ${target})
  set(core "")
  if(TARGET Vexlo${feature})
    set(core Vexlo${feature})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target}
    PUBLIC ${core} ${ARG_PUBLIC_LIBS}
    PRIVATE vexlo_warnings ${ARG_PRIVATE_LIBS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# vexlo_add_qml_module_icons(<module target> <URI> FOLDERS <Module>/icons ...)
# The one place a screens module's icon folders are registered: its QML plugin (the module is made
# with NO_GENERATE_PLUGIN_SOURCE and NO_PLUGIN_OPTIONAL, so every import loads it) registers each
# folder, as "qrc:/<Module>/icons", with the UI kit's image table when an engine first imports the
# module, so the program, its previews and its tests find the module's icons by name without any
# QML registering a folder. A later folder's icon wins over an earlier one of the same name.
function(vexlo_add_qml_module_icons target uri)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(VEXLO_QML_URI ${uri})
  set(VEXLO_QML_ICON_FOLDERS "")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(VEXLO_QML_ICON_FOLDERS)
      string(APPEND VEXLO_QML_ICON_FOLDERS ", ")
    endif()
    string(APPEND VEXLO_QML_ICON_FOLDERS "QStringLiteral(\"qrc:/${folder}\")")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${uri}Plugin.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QmlModuleIconsPlugin.cpp.in ${source} @ONLY)
  target_sources(${target}plugin PRIVATE ${source})
  target_link_libraries(${target}plugin PRIVATE VexloDezedozUI Qt6::Qml)
  set_target_properties(${target}plugin PROPERTIES AUTOMOC ON)
endfunction()

# Fails configuration when a library of an app folder links a library of a sibling folder or of a
# higher layer (a QML module's plugin counts as its library), or when a QML file under
# `QML_ROOT`/<folder> (the app folder by default) imports such a folder's QML module ("import
# Vexlo<Folder>"): QML reaches a module by its import alone, with no link to see. Call once every
# folder is added.
function(vexlo_check_app_layers)
  cmake_parse_arguments(ARG "" "QML_ROOT" "" ${ARGN})
  if(NOT ARG_QML_ROOT)
    set(ARG_QML_ROOT ${PROJECT_SOURCE_DIR}/app)
  endif()
  _vexlo_check_qml_imports(${ARG_QML_ROOT})
  get_property(targets GLOBAL PROPERTY VEXLO_APP_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} VEXLO_APP_FOLDER)
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(handed ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS direct handed)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link OR NOT TARGET ${link})
        continue()
      endif()
      set(library ${link})
      if(link MATCHES "^(.+)plugin$")
        if(TARGET ${CMAKE_MATCH_1})
          set(library ${CMAKE_MATCH_1})
        endif()
      endif()
      get_target_property(other ${library} VEXLO_APP_FOLDER)
      if(NOT other OR other STREQUAL folder)
        continue()
      endif()
      _vexlo_app_link_refusal(${folder} ${other} refusal)
      if(refusal)
        message(FATAL_ERROR "${target} (app/${folder}) links ${link} (app/${other}), ${refusal}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(_vexlo_check_qml_imports root)
  get_property(folders GLOBAL PROPERTY VEXLO_APP_LAYER_FOLDERS)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS ${root}/${folder}/*.qml)
    foreach(qml IN LISTS qml_files)
      file(STRINGS ${qml} imports REGEX "^[ \t]*import[ \t]+Vexlo[A-Za-z]+([ \t;]|$)")
      foreach(line IN LISTS imports)
        string(REGEX REPLACE "^[ \t]*import[ \t]+Vexlo([A-Za-z]+).*$" "\\1" other "${line}")
        get_property(known GLOBAL PROPERTY VEXLO_APP_LAYER_RANK_${other} SET)
        # Modules of the libraries below the program (the UI kit, the player) are no app folder.
        if(NOT known OR other STREQUAL folder)
          continue()
        endif()
        _vexlo_app_link_refusal(${folder} ${other} refusal)
        if(refusal)
          file(RELATIVE_PATH shown ${root} ${qml})
          message(FATAL_ERROR "${shown} (app/${folder}) imports Vexlo${other} (app/${other}), ${refusal}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
