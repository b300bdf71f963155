# The makers' own trainer and bike profiles, over ANT and their vendor Bluetooth LE services.
target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VendorSimulationValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTMsgWahoo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgWahoo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WahooTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgSaris.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SarisTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgElite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EliteTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgTG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Technogym.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgWattbike.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WattbikeTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgStages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagesTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTMsgVexlo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgVexlo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VexloPrivateTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntMsgVexloCorsa.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VexloCorsaTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgVXM.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VexloMaintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WahooBike.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeiserM3i.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgKinetic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KineticTrainer.cpp
)
