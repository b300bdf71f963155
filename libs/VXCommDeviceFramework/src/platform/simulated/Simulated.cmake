# The simulated Bluetooth LE adapter and its virtual peripherals (production code: chosen at run
# time, driven by the library clock).
target_sources(VXCommDeviceFramework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AntCorsaTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntFecTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntHeartRateStrap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntPowerMeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AntSpeedCadenceSensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CyclingPowerVendorTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EliteTrainerPeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FitnessMachineTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeartRateStrap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KineticTrainerPeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PowerMeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoweredVendorTrainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevolutionCounter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedANTAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedBTLEAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedBTLEDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedBluetooth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedCentral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedPeripherals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedCadenceSensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagesBikePeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TacxTrainerPeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TechnogymBikePeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrainerModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VendorPeripherals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VexloTrainerPeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualPeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WahooBikePeripheral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WattbikePeripheral.cpp
)
target_include_directories(VXCommDeviceFramework PRIVATE ${CMAKE_CURRENT_LIST_DIR})
