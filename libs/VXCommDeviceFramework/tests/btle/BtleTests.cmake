# The Bluetooth LE stack over a scripted central and over the simulated one, the profile every
# peripheral shares, and the device preferences documents.
vexlo_add_test(VXCommDeviceBtleTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BTLETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTLEConnectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTLEGenericTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserPreferencesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedFacadeTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceBtleTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../src ${CMAKE_CURRENT_LIST_DIR}/../../src/btle
  ${CMAKE_CURRENT_LIST_DIR}/../../src/platform/simulated ${CMAKE_CURRENT_LIST_DIR}/..)
