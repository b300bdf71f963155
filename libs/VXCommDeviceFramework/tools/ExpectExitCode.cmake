# Runs TOOL with ARGS ("|"-separated) and fails unless it exits with EXPECTED.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND "${TOOL}" ${arguments} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "expected exit code ${EXPECTED}, got ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
