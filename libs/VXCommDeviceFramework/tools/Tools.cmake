# The library's command-line tool: scan, watch and steer devices from a shell. Its end-to-end
# tests run it as a user would, on the simulated radios and a virtual clock, so a loaded machine
# cannot starve them.
add_executable(vexlo-devices
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventHub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Output.cpp)
target_link_libraries(vexlo-devices PRIVATE
  vexlo_warnings VXCommDeviceFramework fmt::fmt nlohmann_json::nlohmann_json)

if(VEXLO_BUILD_TESTS)
  vexlo_label_target(VXCommDeviceFramework vexlo-devices)
  add_test(NAME VXCommDeviceFramework.vexlo-devices.watchHeartRate
    COMMAND vexlo-devices --virtual-time watch HR --seconds 3)
  set_tests_properties(VXCommDeviceFramework.vexlo-devices.watchHeartRate PROPERTIES
    PASS_REGULAR_EXPRESSION "heartrate [0-9]+ bpm"
    LABELS VXCommDeviceFramework
    TIMEOUT 60)

  # The simulated trainer follows a new target within about two seconds and power is shown as a
  # 3 s average, so six seconds show it settled; the command keeps the link and prints values.
  add_test(NAME VXCommDeviceFramework.vexlo-devices.setPowerSettles
    COMMAND vexlo-devices --virtual-time set-power "Trainer FTMS" 250 --seconds 8)
  set_tests_properties(VXCommDeviceFramework.vexlo-devices.setPowerSettles PROPERTIES
    PASS_REGULAR_EXPRESSION "target power set to 250 W.*power 2(4[6-9]|5[0-4]) W"
    LABELS VXCommDeviceFramework
    TIMEOUT 60)

  # The ANT devices of the simulated radio are listed beside the Bluetooth LE ones, and the ANT
  # FE-C trainer (device number 6660) follows a target power sent as page 49.
  add_test(NAME VXCommDeviceFramework.vexlo-devices.scanListsAnt
    COMMAND vexlo-devices --virtual-time scan --seconds 3)
  set_tests_properties(VXCommDeviceFramework.vexlo-devices.scanListsAnt PROPERTIES
    PASS_REGULAR_EXPRESSION "6660 [^\n]*trainer[^\n]* ANT "
    LABELS VXCommDeviceFramework
    TIMEOUT 60)
  add_test(NAME VXCommDeviceFramework.vexlo-devices.setPowerAntTrainer
    COMMAND vexlo-devices --virtual-time set-power 6660 200 --seconds 8)
  set_tests_properties(VXCommDeviceFramework.vexlo-devices.setPowerAntTrainer PROPERTIES
    PASS_REGULAR_EXPRESSION "target power set to 200 W.*power (19[6-9]|20[0-4]) W"
    LABELS VXCommDeviceFramework
    TIMEOUT 60)

  # The makers' simulated bikes and trainers are listed, and the ERG-capable ones settle.
  foreach(name IN ITEMS "Wattbike Atom" "Stages SB20" "Vexlo Bike v2")
    string(REPLACE " " "" caseName "${name}")
    add_test(NAME VXCommDeviceFramework.vexlo-devices.scanLists${caseName}
      COMMAND vexlo-devices --simulated scan --seconds 3)
    set_tests_properties(VXCommDeviceFramework.vexlo-devices.scanLists${caseName} PROPERTIES
      PASS_REGULAR_EXPRESSION "${name}"
      LABELS VXCommDeviceFramework
      TIMEOUT 60)
  endforeach()
  foreach(name IN ITEMS WattbikeAtom2601 VexloBike2)
    add_test(NAME VXCommDeviceFramework.vexlo-devices.setPower${name}
      COMMAND vexlo-devices --simulated set-power ${name} 200 --seconds 8)
    set_tests_properties(VXCommDeviceFramework.vexlo-devices.setPower${name} PROPERTIES
      RUN_SERIAL TRUE
      PASS_REGULAR_EXPRESSION "target power set to 200 W.*power (19[6-9]|20[0-4]) W"
      LABELS VXCommDeviceFramework
      TIMEOUT 60)
  endforeach()

  # The same on a virtual clock, for the peers added since (quick, and they may run in parallel);
  # the Corsa, an ANT trainer on the maker's private network, has no ERG to settle.
  foreach(name IN ITEMS "Kinetic Smart Control" "Wahoo Kickr Bike" "Keiser M3i" "Vexlo Corsa")
    string(REPLACE " " "" caseName "${name}")
    add_test(NAME VXCommDeviceFramework.vexlo-devices.scanLists${caseName}
      COMMAND vexlo-devices --virtual-time scan --seconds 3)
    set_tests_properties(VXCommDeviceFramework.vexlo-devices.scanLists${caseName} PROPERTIES
      PASS_REGULAR_EXPRESSION "${name}"
      LABELS VXCommDeviceFramework
      TIMEOUT 60)
  endforeach()
  foreach(name IN ITEMS "Kinetic Smart Control 5E1A" "KICKR BIKE 5E1A")
    string(REPLACE " " "" caseName "${name}")
    add_test(NAME VXCommDeviceFramework.vexlo-devices.setPower${caseName}
      COMMAND vexlo-devices --virtual-time set-power "${name}" 200 --seconds 8)
    set_tests_properties(VXCommDeviceFramework.vexlo-devices.setPower${caseName} PROPERTIES
      PASS_REGULAR_EXPRESSION "target power set to 200 W.*power (19[6-9]|20[0-4]) W"
      LABELS VXCommDeviceFramework
      TIMEOUT 60)
  endforeach()

  # Usage errors must give exit code 2 exactly, which a plain WILL_FAIL cannot tell apart.
  foreach(case IN ITEMS "frobnicate" "watch" "scan|--seconds|x" "set-power|HR|-5" "--bogus|scan"
                       "--backend|scan" "--backend|bogus|scan" "--backend|bluez|--virtual-time|scan")
    string(REPLACE "|" "_" caseName "${case}")
    string(REPLACE "-" "" caseName "${caseName}")
    add_test(NAME VXCommDeviceFramework.vexlo-devices.usage.${caseName}
      COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vexlo-devices> "-DARGS=${case}" -DEXPECTED=2
              -P ${CMAKE_CURRENT_LIST_DIR}/ExpectExitCode.cmake)
    set_tests_properties(VXCommDeviceFramework.vexlo-devices.usage.${caseName} PROPERTIES
      LABELS VXCommDeviceFramework
      TIMEOUT 60)
  endforeach()
endif()
