# The Bluetooth LE protocol stack and the profile every peripheral shares.
target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BTLE.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEGeneric.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IBTLE.cpp
)
target_include_directories(VXCommDeviceFramework PRIVATE ${CMAKE_CURRENT_LIST_DIR})
