# The ANT protocol stack: the stack, its channel manager and its network table.
target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ANT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTNetwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTNetworkKey.cpp
)
target_include_directories(VXCommDeviceFramework PRIVATE ${CMAKE_CURRENT_LIST_DIR})
