# One helper per kind of target, so every library, test, benchmark and fuzzer is built alike.

include(CMakeParseArguments)
set(_VEXLO_EXPORT_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VexloExport.h.in)
set(_VEXLO_QUICK_TEST_MAIN_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/QuickTestMain.cpp.in)

# vexlo_add_library(<name> [NO_QT] [WHITE_BOX] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library with its public headers in include/<name>/ and its sources in src/.
# Without SOURCES it is header-only. NO_QT makes configuration fail if Qt reaches it.
# Its tests/ folder is added when tests are built.
#
# Symbols are hidden unless a public header marks them with <NAME>_EXPORT, from the generated
# "<name>/<name>Export.h"; so a library's users see its public API and nothing of its insides.
# WHITE_BOX adds <name>WhiteBox, a static library of the same compiled objects, for the library's
# own tests and harnesses that reach its internal types. A program links it instead of <name>,
# never both, and no shared library it links may link <name>.
function(vexlo_add_library name)
  cmake_parse_arguments(ARG "NO_QT;WHITE_BOX" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} SHARED ${ARG_SOURCES})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/include)
    string(TOUPPER ${name} upper)
    set(VEXLO_EXPORT_LIBRARY ${name})
    set(VEXLO_EXPORT_MACRO ${upper}_EXPORT)
    configure_file(${_VEXLO_EXPORT_TEMPLATE} ${generated}/${name}/${name}Export.h @ONLY)
    target_include_directories(${name}
      PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${generated}>
      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE vexlo_warnings ${ARG_PRIVATE_LIBS})
    set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
      CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(ARG_WHITE_BOX)
      # The objects of the shared library itself, so the tests run the code the program runs; the
      # link requirements are read when generating, after every file has added to them.
      add_library(${name}WhiteBox STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${name}>)
      add_dependencies(${name}WhiteBox ${name})
      set_target_properties(${name}WhiteBox PROPERTIES LINKER_LANGUAGE CXX)
      target_include_directories(${name}WhiteBox
        INTERFACE $<TARGET_PROPERTY:${name},INTERFACE_INCLUDE_DIRECTORIES>)
      target_link_libraries(${name}WhiteBox
        INTERFACE $<TARGET_PROPERTY:${name},INTERFACE_LINK_LIBRARIES>
                  $<TARGET_PROPERTY:${name},LINK_LIBRARIES>)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  endif()
  if(ARG_NO_QT)
    set_property(GLOBAL APPEND PROPERTY VEXLO_NO_QT_TARGETS ${name})
  endif()
  if(VEXLO_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

# vexlo_label_target(<label> <target>)
# Adds <target> to the build target tests-<label>, which builds every program that `ctest -L <label>`
# runs and nothing else (CI's thread-sanitizer stage builds only its labels).
function(vexlo_label_target label target)
  if(NOT TARGET tests-${label})
    add_custom_target(tests-${label})
  endif()
  add_dependencies(tests-${label} ${target})
endfunction()

# vexlo_add_test(<target> LABEL <label> SOURCES ... [LIBS ...] [ENVIRONMENT VAR=value ...]
#                [TIMEOUT seconds] [COST seconds] [NO_MAIN] [SERIAL])
# SERIAL runs each case alone (screens that take the display's focus).
# COST is about how long one case takes (seconds, from a real run: scripts/test-times lists the
# longest); ctest starts the costliest first, so a long case does not begin last and stretch the
# run. ctest learns the costs itself in a build folder it has run in before, but CI's is new.
# A GoogleTest program; every test case becomes one CTest test labelled <label>, so
# `ctest -L <label>` runs one library's or feature's suite.
function(vexlo_add_test target)
  cmake_parse_arguments(ARG "NO_MAIN;SERIAL" "LABEL;TIMEOUT;COST" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "vexlo_add_test(${target}) needs a LABEL")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  vexlo_label_target(${ARG_LABEL} ${target})
  target_link_libraries(${target} PRIVATE vexlo_warnings ${ARG_LIBS} GTest::gmock GTest::gtest)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set(properties LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()
  if(ARG_ENVIRONMENT)
    # Test properties flatten lists, so the variables travel on the launcher instead; it is used
    # for discovery and for every run alike.
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENVIRONMENT}")
  endif()
  # Listing runs when ctest starts; on a loaded machine it can take longer than the default 5 s.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_PREFIX "${ARG_LABEL}."
    PROPERTIES ${properties})
endfunction()

# vexlo_add_planted_qml_test(<name> LABEL <label> COMMAND <command> ... [ENVIRONMENT VAR=value ...])
# A harness that loads QML (a Qt Quick test, a view test) run over a QML file with a deliberate
# TypeError: the test passes only when the harness fails and names the warning, so a harness that
# stops failing on QML warnings (TestSupport/QmlWarnings.h) fails here.
function(vexlo_add_planted_qml_test name)
  cmake_parse_arguments(ARG "" "LABEL" "COMMAND;ENVIRONMENT" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${ARG_COMMAND}" -P ${PROJECT_SOURCE_DIR}/cmake/ExpectQmlWarningFailure.cmake)
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# vexlo_add_quick_test(<label> (MAIN <source> | STRING_TABLE <namespace> <header> QML_PLUGIN <class>)
#                      [LIBS ...])
# The Qt Quick Test program <label>QuickTest over the QML cases in qml/ beside the caller, run
# offscreen with the software renderer as the test <label>.quick, and over a QML file with a
# deliberate TypeError, where it must fail (<label>.quick.failsOnQmlWarnings). Its main is MAIN,
# or one made from QuickTestMain.cpp.in that sets up each engine as the program does: the main
# queue bound to Qt's loop, the static QML plugin <class> imported and the module's string table
# added (<namespace>::addStringTable, declared in <header>).
function(vexlo_add_quick_test label)
  cmake_parse_arguments(ARG "" "MAIN;QML_PLUGIN" "STRING_TABLE;LIBS" ${ARGN})
  find_package(Qt6 6.4 REQUIRED COMPONENTS Qml Quick QuickTest)
  set(target ${label}QuickTest)
  if(ARG_MAIN)
    set(main ${ARG_MAIN})
  else()
    list(GET ARG_STRING_TABLE 0 VEXLO_STRING_TABLE_NAMESPACE)
    list(GET ARG_STRING_TABLE 1 VEXLO_STRING_TABLE_HEADER)
    set(VEXLO_QUICK_TEST_LABEL ${label})
    set(VEXLO_QUICK_TEST_PLUGIN ${ARG_QML_PLUGIN})
    set(main ${CMAKE_CURRENT_BINARY_DIR}/${target}Main.cpp)
    configure_file(${_VEXLO_QUICK_TEST_MAIN_TEMPLATE} ${main} @ONLY)
    list(APPEND ARG_LIBS DispatchQt)
  endif()
  add_executable(${target} ${main})
  target_link_libraries(${target} PRIVATE vexlo_warnings TestSupportQml ${ARG_LIBS} Qt6::QuickTest Qt6::Qml
    Qt6::Quick)
  add_dependencies(${target} VexloDezedozUIplugin)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  vexlo_label_target(${label} ${target})
  set(environment
    "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/libs/VexloDezedozUI/tests/lsan.supp:print_suppressions=0")
  add_test(NAME ${label}.quick
    COMMAND ${target} -input ${CMAKE_CURRENT_SOURCE_DIR}/qml -import ${PROJECT_BINARY_DIR}/qml)
  set_tests_properties(${label}.quick PROPERTIES LABELS ${label} TIMEOUT 300 ENVIRONMENT "${environment}")
  vexlo_add_planted_qml_test(${label}.quick.failsOnQmlWarnings LABEL ${label}
    COMMAND $<TARGET_FILE:${target}> -input ${PROJECT_SOURCE_DIR}/platform/TestSupport/tests/planted/tst_plantedTypeError.qml
      -import ${PROJECT_BINARY_DIR}/qml
    ENVIRONMENT "${environment}")
endfunction()

# vexlo_add_benchmark(<target> SOURCES ... [LIBS ...])
# A Google Benchmark program in bench/. Benchmarks are built, never run as tests.
function(vexlo_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE vexlo_warnings ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vexlo_add_fuzzer(<target> LABEL <label> SOURCES ... [LIBS ...] [CORPUS dir] [DICT file])
# A target defining LLVMFuzzerTestOneInput. With clang it is a libFuzzer program; with a fuzz driver
# library (VEXLO_FUZZ_DRIVER, e.g. AFL++'s libAFLDriver.a in the afl preset) it is a program linked
# to that driver; with any compiler a second program replays the corpus (and every file a run adds
# to it) as a CTest test. DICT defaults to <target>.dict beside the sources when that file exists.
# Every fuzzer is listed in <build>/fuzz-targets.txt (name, corpus, dictionary) for scripts/fuzz.
set(VEXLO_FUZZ_DRIVER "" CACHE FILEPATH "Fuzzing driver library that supplies main (empty: none)")
function(vexlo_add_fuzzer target)
  cmake_parse_arguments(ARG "" "LABEL;CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target})
  endif()
  if(NOT ARG_DICT AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${target}.dict)
    set(ARG_DICT ${CMAKE_CURRENT_SOURCE_DIR}/${target}.dict)
  endif()
  add_executable(${target}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzCorpusReplay.cpp)
  target_link_libraries(${target}_replay PRIVATE vexlo_warnings ${ARG_LIBS})
  if(VEXLO_BUILD_TESTS AND ARG_LABEL)
    add_test(NAME ${ARG_LABEL}.fuzz.${target} COMMAND ${target}_replay ${ARG_CORPUS})
    vexlo_label_target(${ARG_LABEL} ${target}_replay)
    set_tests_properties(${ARG_LABEL}.fuzz.${target} PROPERTIES LABELS "${ARG_LABEL};fuzz" TIMEOUT 300)
  endif()
  if(VEXLO_FUZZ_DRIVER)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE vexlo_warnings ${ARG_LIBS} ${VEXLO_FUZZ_DRIVER})
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE vexlo_warnings ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXLO_FUZZ_MANIFEST "${target}\t${ARG_CORPUS}\t${ARG_DICT}\n")
endfunction()

# Writes <build>/fuzz-targets.txt from every vexlo_add_fuzzer call (after fuzz/ is added).
function(vexlo_write_fuzz_manifest)
  get_property(lines GLOBAL PROPERTY VEXLO_FUZZ_MANIFEST)
  string(REPLACE ";" "" lines "${lines}")
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets.txt "${lines}")
endfunction()

# Adds every sub-folder of the current folder whose name is a target that exists (bench/, fuzz/).
function(vexlo_add_target_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt AND TARGET ${child})
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(_vexlo_collect_links target out)
  set(seen ${${out}})
  if(target IN_LIST seen OR NOT TARGET ${target})
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(link IN LISTS links)
    if(link MATCHES "^Qt[0-9]*::")
      list(APPEND seen "QT:${link}")
    elseif(TARGET ${link})
      _vexlo_collect_links(${link} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The logic libraries must run without Qt; fail configuration if one of them reaches it.
function(vexlo_check_no_qt)
  get_property(targets GLOBAL PROPERTY VEXLO_NO_QT_TARGETS)
  foreach(target IN LISTS targets)
    set(links "")
    _vexlo_collect_links(${target} links)
    foreach(link IN LISTS links)
      if(link MATCHES "^QT:")
        message(FATAL_ERROR "${target} is declared NO_QT but links ${link}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Every target made in `dir` and its sub-folders, in the list named `out`.
function(_vexlo_collect_targets dir out)
  set(pending ${dir})
  set(found "")
  while(pending)
    list(POP_FRONT pending current)
    get_property(targets DIRECTORY ${current} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
    list(APPEND found ${targets})
    list(APPEND pending ${children})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A library's src/ is its own: only targets made in the library's folder may add it to their
# include paths, and no library hands it on to its users. Fails configuration otherwise, so a
# test, tool, benchmark or fuzzer elsewhere cannot come to depend on another library's insides.
function(vexlo_check_private_includes)
  set(all "")
  _vexlo_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(libs ${PROJECT_SOURCE_DIR}/libs)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    get_target_property(owner ${target} SOURCE_DIR)
    set(own "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${target} INCLUDE_DIRECTORIES)
    endif()
    get_target_property(handed ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(kind own handed)
      foreach(entry IN LISTS ${kind})
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" entry "${entry}")
        cmake_path(NORMAL_PATH entry)
        if(NOT entry MATCHES "^${libs}/([^/]+)/src(/.*)?$")
          continue()
        endif()
        set(library ${CMAKE_MATCH_1})
        if(kind STREQUAL "handed")
          message(FATAL_ERROR "${target} hands ${entry} (${library}'s sources) on to its users")
        endif()
        string(FIND "${owner}/" "${libs}/${library}/" at)
        if(NOT at EQUAL 0)
          message(FATAL_ERROR "${target} (in ${owner}) includes ${entry}: use ${library}'s public or "
                              "test-support headers instead of its sources")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
