# Runs a VBScript with the system's script host in the build's prefix and compares what it
# prints with the expected text.
# Usage: cmake -DWINE_RUN=... -DBUILD_DIR=... -DSCRIPT=... -DEXPECTED=... -P RunScript.cmake
string(REPLACE "/" "\\" script "Z:${SCRIPT}")
execute_process(COMMAND ${WINE_RUN} ${BUILD_DIR} cscript //nologo ${script}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r" "" out "${out}")
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "cscript ${SCRIPT} (exit ${rc})\n--- printed\n${out}--- expected\n${expected}--- errors\n${err}")
endif()
