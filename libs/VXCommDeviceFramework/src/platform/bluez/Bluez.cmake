# The BlueZ Bluetooth LE backend: org.bluez over the system bus through sdbus-c++, on one bus
# thread of its own.
find_package(sdbus-c++ REQUIRED)
target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BluezBTLEAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BluezBTLEDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BluezBus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BluezCentral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BluezObjects.cpp
)
target_include_directories(VXCommDeviceFramework PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(VXCommDeviceFramework PRIVATE SDBusCpp::sdbus-c++)
