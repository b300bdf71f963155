# Configures the scratch program of LayersCheck/ once per link below and checks that the layers
# pass or refuse it. Run with cmake -DVEXLO_SOURCE_DIR=... -DWORK_DIR=... [-DGENERATOR=...] -P.

# link (or "qml <folder> <module>": a QML file of the folder imports the module) | expected: "pass",
# or the words the refusal must contain
set(cases
  "VexloCatalogueScreens VexloDevicesScreens|VexloCatalogueScreens (app/Catalogue) links VexloDevicesScreens (app/Devices), a sibling feature"
  "VexloCatalogue VexloDevices|a sibling feature"
  "Catalogue FEATURES Devices|app/Catalogue builds on Devices, a sibling feature"
  "VexloCatalogueScreens VexloDevicesScreensplugin|a sibling feature"
  "VexloComponentsScreens VexloCatalogueScreens|a higher layer"
  "VexloCatalogueScreens VexloComponentsScreens|pass"
  "VexloWorkoutScreenScreens VexloWorkout|pass"
  "none|pass"
  "qml Dashboard VexloCatalogue|Dashboard/screens/qml/Importer.qml (app/Dashboard) imports VexloCatalogue (app/Catalogue), a sibling feature"
  "qml Components VexloShell|imports VexloShell (app/Shell), a higher layer"
  "qml Questionnaire VexloProfile|pass"
  "qml Dashboard VexloComponents|pass"
  "qml Dashboard VexloDezedozUI|pass")

set(generator_args "")
if(GENERATOR)
  set(generator_args -G ${GENERATOR})
endif()

set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 link)
  list(GET parts 1 expected)
  if(link STREQUAL "none")
    set(link "")
  endif()
  set(qml "")
  if(link MATCHES "^qml ")
    string(REGEX REPLACE "^qml " "" qml "${link}")
    set(link "")
  endif()
  set(build ${WORK_DIR}/case-${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${build})
  if(link MATCHES "plugin$")
    # A QML module's plugin target stands for its library.
    string(REGEX REPLACE "^.* (.*)plugin$" "\\1" library "${link}")
    set(extra "-DPLUGIN_OF=${library}")
  else()
    set(extra "")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} ${generator_args} -S ${CMAKE_CURRENT_LIST_DIR}/LayersCheck -B ${build}
            -DVEXLO_SOURCE_DIR=${VEXLO_SOURCE_DIR} "-DLINK=${link}" "-DQML=${qml}" ${extra}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  if(expected STREQUAL "pass")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "link '${link}' should configure, but: ${flat}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "link '${link}' should be refused, but configuration passed")
    math(EXPR failures "${failures} + 1")
  else()
    string(FIND "${flat}" "${expected}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "link '${link}' refused without '${expected}': ${flat}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the layer cases went wrong")
endif()
