target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CalcHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RidingPhysics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolynomialCalculator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PowerCurve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntSensorProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeartRate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedCadence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Speed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cadence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Powermeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgFM.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DezedozMachine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTMsgTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ANTPlusTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BTLEMsgTacx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TacxTrainer.cpp
)
