# The installed layout, for `cmake --install` into any prefix and for the Debian package:
#   bin/VexloDezedoz                          the program (component "program")
#   lib/vexlo/lib*.so                         its shared libraries, private to it, and the
#                                             library it loads after its window's first frame
#   lib/vexlo/qml/<module>/                   the QML modules it loads at run time
#   share/applications/vexlodezedoz.desktop   its desktop entry, the handler of vexlofitness: links
#   share/icons/hicolor/<n>x<n>/apps/         its icon at the theme's sizes, and scalable
#   share/polkit-1/actions/                   its polkit action (the biometric re-login's password)
#   bin/local-service, bin/vexlo-devices      the local service and the device tool (component
#                                             "tools": never needed by the program)
# Everything finds the rest relative to itself ($ORIGIN), so the prefix can be moved.
include(GNUInstallDirs)
set(VEXLO_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vexlo)
set(VEXLO_INSTALL_QMLDIR ${VEXLO_INSTALL_LIBDIR}/qml)
# The libraries find each other beside themselves; programs and QML plugins say where they look.
set(CMAKE_INSTALL_RPATH "$ORIGIN")
file(RELATIVE_PATH VEXLO_BIN_TO_LIB "/${CMAKE_INSTALL_BINDIR}" "/${VEXLO_INSTALL_LIBDIR}")
file(RELATIVE_PATH VEXLO_BIN_TO_QML "/${CMAKE_INSTALL_BINDIR}" "/${VEXLO_INSTALL_QMLDIR}")

# The shared libraries built in the tree for the program: every shared library outside the test,
# preview, gallery, benchmark and fuzzing folders.
function(_vexlo_shipped_libraries directory out)
  set(found "")
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    if(child MATCHES "/(tests|preview|gallery|bench|fuzz)(/|$)")
      continue()
    endif()
    _vexlo_shipped_libraries(${child} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Installs the program with its libraries, QML modules, desktop entry and icon, the tools, and
# sets up CPack's Debian package.
function(vexlo_install_program)
  if(NOT TARGET VexloDezedoz)
    return()
  endif()
  _vexlo_shipped_libraries(${PROJECT_SOURCE_DIR} libraries)
  install(TARGETS ${libraries} LIBRARY DESTINATION ${VEXLO_INSTALL_LIBDIR} COMPONENT program NAMELINK_SKIP)
  set_target_properties(VexloDezedoz PROPERTIES INSTALL_RPATH "$ORIGIN/${VEXLO_BIN_TO_LIB}")
  install(TARGETS VexloDezedoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  # The program's library, which the program loads from beside its shared libraries.
  install(TARGETS VexloDezedozProgram LIBRARY DESTINATION ${VEXLO_INSTALL_LIBDIR} COMPONENT program)

  # The modules loaded at run time: their plugins (which find the libraries two folders up), their
  # qmldir and type descriptions. Their QML files are compiled into the libraries.
  foreach(module IN ITEMS VexloDezedozUI:VexloDezedozUI VexloAuth:VexloAuthScreens VexloPlayer:VexloPlayer)
    string(REPLACE ":" ";" pair ${module})
    list(GET pair 0 uri)
    list(GET pair 1 backing)
    if(NOT TARGET ${backing}plugin)
      continue()
    endif()
    set_target_properties(${backing}plugin PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
    install(TARGETS ${backing}plugin LIBRARY DESTINATION ${VEXLO_INSTALL_QMLDIR}/${uri} COMPONENT program)
    install(FILES ${PROJECT_BINARY_DIR}/qml/${uri}/qmldir ${PROJECT_BINARY_DIR}/qml/${uri}/${backing}.qmltypes
      DESTINATION ${VEXLO_INSTALL_QMLDIR}/${uri} COMPONENT program)
  endforeach()

  install(FILES ${PROJECT_SOURCE_DIR}/app/Shell/vexlodezedoz.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
  install(FILES ${PROJECT_SOURCE_DIR}/libs/VexloKeychain/polkit/com.vexlo.VexloDezedoz.policy
    DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions COMPONENT program)
  set(icon ${PROJECT_SOURCE_DIR}/resources/icons/vexlodezedoz.svg)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)
  if(TARGET icon-render)
    set(sizes 16 22 24 32 48 64 128 256 512)
    set(theme ${PROJECT_BINARY_DIR}/icons/hicolor)
    set(pngs "")
    foreach(size IN LISTS sizes)
      list(APPEND pngs ${theme}/${size}x${size}/apps/vexlodezedoz.png)
    endforeach()
    add_custom_command(OUTPUT ${pngs}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:icon-render> ${icon} ${theme} ${sizes}
      DEPENDS icon-render ${icon}
      COMMENT "Drawing the program's icon at the theme's sizes")
    add_custom_target(vexlo-icons ALL DEPENDS ${pngs})
    install(DIRECTORY ${theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT program)
  endif()

  foreach(tool IN ITEMS local-service vexlo-devices)
    if(TARGET ${tool})
      set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/${VEXLO_BIN_TO_LIB}")
      install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools EXCLUDE_FROM_ALL)
    endif()
  endforeach()

  # The Debian package holds the program alone; dpkg-shlibdeps finds the libraries it links, and
  # the QML modules it imports are named here (no library link shows them).
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME vexlo)
  set(CPACK_PACKAGE_VENDOR "Vexlo")
  set(CPACK_PACKAGE_CONTACT "Vexlo developers <developers@vexlo.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Indoor cycling: video classes ridden on a smart trainer")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Private libraries: dpkg-shlibdeps looks for them here, not in a package.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
  set(qml_packages
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
    qml6-module-qtquick-shapes qml6-module-qtquick-window qml6-module-qt5compat-graphicaleffects
    qml6-module-qtmultimedia qml6-module-qtwebengine)
  set(depends ${qml_packages} qt6-qpa-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav desktop-file-utils
              xdg-utils)
  list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  include(CPack)

  # Every Qt QML module the shipped QML imports must be a dependency of the package: nothing else
  # shows it (on a build machine the module is there anyway).
  if(VEXLO_BUILD_TESTS)
    add_test(NAME Build.PackagedQmlModules
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DPACKAGES=${qml_packages}"
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckPackagedQmlModules.cmake)
    set_tests_properties(Build.PackagedQmlModules PROPERTIES LABELS Build)
  endif()
endfunction()
