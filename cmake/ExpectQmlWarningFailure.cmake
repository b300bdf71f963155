# cmake -DCOMMAND=<program;arguments...> -P ExpectQmlWarningFailure.cmake
# Runs a harness over a QML file with a deliberate TypeError (vexlo_add_planted_qml_test): passes
# when the harness fails and names the TypeError as a QML warning.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(status EQUAL 0)
  message(FATAL_ERROR "the harness passed a QML file with a deliberate TypeError")
endif()
if(NOT "${output}${errors}" MATCHES "\\[typeError\\]|QML warning \\(typeError\\)")
  message(FATAL_ERROR "the harness failed (${status}) without naming the TypeError as a QML warning")
endif()
