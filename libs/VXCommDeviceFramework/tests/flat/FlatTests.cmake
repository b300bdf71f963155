# A C program built on the flat interface: it scans the simulated radios (five Bluetooth LE
# peripherals and four ANT devices) in real time, as a caller in another language would.
enable_language(C)
add_executable(vexlo-flat-scan ${CMAKE_CURRENT_LIST_DIR}/scan_devices.c)
set_target_properties(vexlo-flat-scan PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_compile_options(vexlo-flat-scan PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(vexlo-flat-scan PRIVATE VXCommDeviceFramework)
vexlo_label_target(VXCommDeviceFramework vexlo-flat-scan)
add_test(NAME VXCommDeviceFramework.flat.scanSimulated COMMAND vexlo-flat-scan 9)
set_tests_properties(VXCommDeviceFramework.flat.scanSimulated PROPERTIES
  ENVIRONMENT "VX_BLUETOOTH=simulated"
  LABELS VXCommDeviceFramework
  TIMEOUT 60)

# The riding estimates and physical constants reached from C by their plain names.
add_executable(vexlo-flat-riding-estimates ${CMAKE_CURRENT_LIST_DIR}/riding_estimates.c)
set_target_properties(vexlo-flat-riding-estimates PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_compile_options(vexlo-flat-riding-estimates PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(vexlo-flat-riding-estimates PRIVATE VXCommDeviceFramework m)
vexlo_label_target(VXCommDeviceFramework vexlo-flat-riding-estimates)
add_test(NAME VXCommDeviceFramework.flat.ridingEstimates COMMAND vexlo-flat-riding-estimates)
set_tests_properties(VXCommDeviceFramework.flat.ridingEstimates PROPERTIES
  LABELS VXCommDeviceFramework
  TIMEOUT 30)

# The log callback of a caller that never clears it: the release's lines reach it.
add_executable(vexlo-flat-closing-lines ${CMAKE_CURRENT_LIST_DIR}/closing_lines.c)
set_target_properties(vexlo-flat-closing-lines PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_compile_options(vexlo-flat-closing-lines PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(vexlo-flat-closing-lines PRIVATE VXCommDeviceFramework)
vexlo_label_target(VXCommDeviceFramework vexlo-flat-closing-lines)
add_test(NAME VXCommDeviceFramework.flat.closingLines COMMAND vexlo-flat-closing-lines)
set_tests_properties(VXCommDeviceFramework.flat.closingLines PROPERTIES
  ENVIRONMENT "VX_BLUETOOTH=simulated"
  LABELS VXCommDeviceFramework
  TIMEOUT 60)
