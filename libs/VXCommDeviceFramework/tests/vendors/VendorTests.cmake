# The makers' trainer and bike profiles: their byte tables, their simulated peers, and one ride
# per maker through the facade on the simulated adapter.
vexlo_add_test(VXCommDeviceVendorTests
  LABEL VXCommDeviceFramework
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WahooTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EliteTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TechnogymTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WattbikeTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StagesTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VexloPrivateTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VexloCorsaTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VexloMaintenanceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WahooBikeKeiserTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KineticTrainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MakerSecretsFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VendorFacadeTest.cpp
  LIBS VXCommDeviceFrameworkWhiteBox spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json
)
target_include_directories(VXCommDeviceVendorTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../../src ${CMAKE_CURRENT_LIST_DIR}/../../src/platform/simulated
  ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
