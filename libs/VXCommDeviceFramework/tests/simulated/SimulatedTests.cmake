# The simulated Bluetooth LE adapter: scans, links and GATT payloads in virtual time.
vexlo_add_test(VXCommDeviceSimulatedTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DeviceManagerRadiosTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FitnessMachineTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GattPayloadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedAdapterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TacxTrainerPeripheralTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrainerModelTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceSimulatedTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../src ${CMAKE_CURRENT_LIST_DIR}/../../src/platform/simulated
  ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
