# The ANT stack, its channel manager and network table on a scripted radio, the simulated ANT
# radio against the stack, and the whole library on the simulated radio.
vexlo_add_test(VXCommDeviceFrameworkAntTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ANTNetworkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ANTChannelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ANTStackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedANTAdapterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AntFacadeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PendingProtocolsTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceFrameworkAntTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/..
  ${CMAKE_CURRENT_LIST_DIR}/../../src
  ${CMAKE_CURRENT_LIST_DIR}/../../src/ant
  ${CMAKE_CURRENT_LIST_DIR}/../../src/btle
  ${CMAKE_CURRENT_LIST_DIR}/../../src/profiles
  ${CMAKE_CURRENT_LIST_DIR}/../../src/platform/simulated)
