# White-box harnesses of the library's decoders, built here so that fuzz/ and bench/ reach its
# internals only through these object targets and never add src/ to their own include paths.
# Each fuzz harness defines LLVMFuzzerTestOneInput; fuzz/VXCommDeviceFramework makes the fuzzer
# and its corpus replay from VXCommDeviceFrameworkHarness_<Name>. The benchmark registers its
# cases in VXCommDeviceFrameworkHarness_ProfileDecodeBench.

function(_vexlo_device_harness name source)
  add_library(VXCommDeviceFrameworkHarness_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(VXCommDeviceFrameworkHarness_${name} PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/src/ant ${CMAKE_CURRENT_LIST_DIR}/fuzz)
  target_link_libraries(VXCommDeviceFrameworkHarness_${name} PUBLIC VXCommDeviceFrameworkWhiteBox PRIVATE vexlo_warnings)
endfunction()

if(VEXLO_BUILD_FUZZ)
  foreach(name AntStack FecPage FitnessMachine HeartRate NotificationRouting Powermeter SpeedCadence TacxFrame
               Vendor)
    _vexlo_device_harness(${name}Fuzzer ${CMAKE_CURRENT_LIST_DIR}/fuzz/${name}Fuzzer.cpp)
  endforeach()
endif()

if(VEXLO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  _vexlo_device_harness(ProfileDecodeBench ${CMAKE_CURRENT_LIST_DIR}/bench/ProfileDecodeBench.cpp)
  target_link_libraries(VXCommDeviceFrameworkHarness_ProfileDecodeBench PRIVATE
    benchmark::benchmark spdlog::spdlog fmt::fmt)
endif()
