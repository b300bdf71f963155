# The BlueZ backend against a mock org.bluez (python-dbusmock with our GATT peripherals) on a
# private system bus that each test starts for itself.
find_package(sdbus-c++ REQUIRED)
vexlo_add_test(VXCommDeviceBluezTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MockBluez.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BluezAdapterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BluezFacadeTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox SDBusCpp::sdbus-c++ spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceBluezTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../src ${CMAKE_CURRENT_LIST_DIR}/../../src/platform/bluez
  ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
# The system's Python, where Debian's python3-dbusmock lives (a python3 earlier on PATH may not
# have it).
find_program(VEXLO_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VEXLO_SYSTEM_PYTHON)
  find_program(VEXLO_SYSTEM_PYTHON python3 REQUIRED)
endif()
vexlo_path_definitions(VXCommDeviceBluezTests
  VEXLO_BLUEZ_MOCK_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/bluez_gatt_mock.py"
  VEXLO_SYSTEM_PYTHON="${VEXLO_SYSTEM_PYTHON}")
