# Writes morvek-limits.mjs from what the WebAssembly build's limits writer (engine_limits)
# prints under Node; the file is touched only when its text changes.
#   cmake -DNODE=node -DWRITER=engine_limits.js -DOUTPUT=morvek-limits.mjs -P wasm_limits.cmake
execute_process(COMMAND ${NODE} ${WRITER} OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT text MATCHES "\nexport const MAX_THREADS = [1-9][0-9]*;\n")
    message(FATAL_ERROR "${WRITER} wrote no limits (exit status ${status}):\n${text}")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
