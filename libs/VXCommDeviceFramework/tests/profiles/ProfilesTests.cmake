vexlo_add_test(VXCommDeviceFrameworkProfilesTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RidingPhysicsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PowerCurveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeartRateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpeedCadenceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DezedozMachineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PowermeterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AntSensorProfileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ANTPlusTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TacxTrainerTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceFrameworkProfilesTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../src ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
