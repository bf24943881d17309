# The engine as WebAssembly (Emscripten), in two variants built from the same sources into the
# build folder, beside the JavaScript interface from tools/wasm:
#   morvek-threaded.js/.wasm/.worker.js  pthreads over shared memory; needs a cross-origin
#                                        isolated page (or Node)
#   morvek-single.js/.wasm               one thread; the input reader runs as a fiber (Asyncify)
#   morvek.mjs, morvek-worker.js         the factory createMorvek() and the Web Worker hosting
#                                        an engine in a browser
#   morvek-host.js                       what the two share: input, its end and files
#   morvek-limits.mjs                    the engine's limits for morvek.mjs, written from the
#                                        engine's own constants
# docs/wasm.md describes them.

# Memory grows on demand up to this (megabytes): a Hash of half of it, the threads' stacks and
# the rest. The engine announces that Hash as its option's maximum.
set(MORVEK_WASM_MAXIMUM_MEMORY_MB 512)
math(EXPR MORVEK_WASM_MAX_HASH_MB "${MORVEK_WASM_MAXIMUM_MEMORY_MB} / 2")
target_compile_definitions(morvek_engine PUBLIC MORVEK_MAX_HASH_MEGABYTES=${MORVEK_WASM_MAX_HASH_MB})

# Debian's emscripten finds the JavaScript parser it links with (acorn) only through NODE_PATH;
# the links get it whether or not the preset's environment is there (a plain cmake --build).
set(MORVEK_WASM_LINK_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# A page has no tablebase files to map.
if(TARGET fathom)
    message(FATAL_ERROR "The WebAssembly builds have no Syzygy tablebases: configure with "
        "-DMORVEK_FATHOM=OFF (the wasm preset does)")
endif()

# morvek_engine (the main file's) is the threaded library; the single-threaded one is compiled
# from the same sources, with the same definitions, without thread support.
target_compile_options(morvek_engine PUBLIC -pthread)
target_link_options(morvek_engine PUBLIC -pthread)
add_library(morvek_engine_single STATIC ${MORVEK_SOURCES})
target_include_directories(morvek_engine_single PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(morvek_engine_single PRIVATE ${MORVEK_WARNINGS})
target_compile_definitions(morvek_engine_single
    PUBLIC $<TARGET_PROPERTY:morvek_engine,INTERFACE_COMPILE_DEFINITIONS>)

set(MORVEK_WASM_LINK_OPTIONS
    -sMODULARIZE=1
    -sENVIRONMENT=web,worker,node
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMAXIMUM_MEMORY=${MORVEK_WASM_MAXIMUM_MEMORY_MB}MB
    # the main thread's stack, as large as a native main thread's: the search recurses on it
    -sTOTAL_STACK=8MB
    -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1
    -lnodefs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    --pre-js=${CMAKE_SOURCE_DIR}/tools/wasm/host_files.js)

set_target_properties(morvek PROPERTIES OUTPUT_NAME morvek-threaded)
target_link_options(morvek PRIVATE ${MORVEK_WASM_LINK_OPTIONS}
    -sEXPORT_NAME=MorvekThreaded
    -sPROXY_TO_PTHREAD=1
    # The host starts the main thread's and the reader's workers, and as many more as it
    # expects helper threads, before the engine runs; further helpers start on demand.
    -sPTHREAD_POOL_SIZE=Module.morvekPoolSize
    -sPTHREAD_POOL_SIZE_STRICT=0
    # Growth makes JavaScript check its views of the memory; the engine's hot code is wasm.
    -Wno-pthreads-mem-growth)

add_executable(morvek_single src/main.cpp)
set_target_properties(morvek_single PROPERTIES OUTPUT_NAME morvek-single)
target_compile_options(morvek_single PRIVATE ${MORVEK_WARNINGS})
target_link_libraries(morvek_single PRIVATE morvek_engine_single)
target_link_options(morvek_single PRIVATE ${MORVEK_WASM_LINK_OPTIONS}
    -sEXPORT_NAME=MorvekSingle
    -sASYNCIFY=1
    # what a turn of the host's event loop keeps of the suspended search's frames (bytes)
    -sASYNCIFY_STACK_SIZE=4194304
    -Wl,--wrap=pthread_cond_wait
    --pre-js=${CMAKE_SOURCE_DIR}/tools/wasm/main_return.js)

set_property(TARGET morvek morvek_single
    PROPERTY CXX_LINKER_LAUNCHER ${MORVEK_WASM_LINK_LAUNCHER})

# Both variants compiled with the branch and call counts of a native copy's training
# (cmake/wasm_profile_guided.cmake).
option(MORVEK_WASM_PGO "Profile-guided optimisation of the WebAssembly builds" ON)
if(MORVEK_WASM_PGO)
    include(cmake/wasm_profile_guided.cmake)
endif()

# the JavaScript the builds take in
set_property(TARGET morvek APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/wasm/host_files.js)
set_property(TARGET morvek_single APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/wasm/host_files.js ${CMAKE_SOURCE_DIR}/tools/wasm/main_return.js)

foreach(file morvek.mjs morvek-worker.js morvek-host.js)
    configure_file(${CMAKE_SOURCE_DIR}/tools/wasm/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()

find_program(MORVEK_NODE node REQUIRED)

# morvek.mjs sizes the thread pool by the engine's own thread maximum: a small program built from
# the engine's headers by the same compiler prints it, as the module morvek-limits.mjs.
add_executable(engine_limits ${CMAKE_SOURCE_DIR}/tools/wasm/engine_limits.cpp)
target_include_directories(engine_limits PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(engine_limits
    PRIVATE $<TARGET_PROPERTY:morvek_engine,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(engine_limits PRIVATE ${MORVEK_WARNINGS})
# one file, the module inside: Node's fetch, which the loader would use, reads no files
target_link_options(engine_limits PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
set_property(TARGET engine_limits PROPERTY CXX_LINKER_LAUNCHER ${MORVEK_WASM_LINK_LAUNCHER})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/morvek-limits.mjs
    COMMAND ${CMAKE_COMMAND} -DNODE=${MORVEK_NODE} -DWRITER=$<TARGET_FILE:engine_limits>
        -DOUTPUT=${CMAKE_BINARY_DIR}/morvek-limits.mjs -P ${CMAKE_SOURCE_DIR}/cmake/wasm_limits.cmake
    DEPENDS engine_limits ${CMAKE_SOURCE_DIR}/cmake/wasm_limits.cmake
    COMMENT "The engine's limits for morvek.mjs (morvek-limits.mjs)"
    VERBATIM)
add_custom_target(morvek_limits DEPENDS ${CMAKE_BINARY_DIR}/morvek-limits.mjs)
# whatever builds an engine builds the module its morvek.mjs imports
add_dependencies(morvek morvek_limits)
add_dependencies(morvek_single morvek_limits)

# Under Node: both variants print the bench signature, and the JavaScript interface works.
enable_testing()
add_test(NAME wasm_interface
    COMMAND ${MORVEK_NODE} ${CMAKE_SOURCE_DIR}/tests/wasm/morvek_api_test.mjs)
set_tests_properties(wasm_interface PROPERTIES ENVIRONMENT "MORVEK_WASM_DIR=${CMAKE_BINARY_DIR}")
foreach(variant threaded single)
    add_test(NAME wasm_bench_${variant}
        COMMAND ${CMAKE_SOURCE_DIR}/tools/check_bench.sh
            ${CMAKE_SOURCE_DIR}/tools/wasm/morvek-node.mjs)
    set_tests_properties(wasm_bench_${variant} PROPERTIES
        ENVIRONMENT "MORVEK_WASM_DIR=${CMAKE_BINARY_DIR};MORVEK_WASM_VARIANT=${variant}")
endforeach()

# The page (web/): bundled with the engine files above into build/web where npm is found, its
# packages installed from the committed lockfile (npm ci) when the lockfile changes. It ships
# Debian's opening book and pgn-extract's ECO file where those are installed, as
# tools/web_test.sh does.
find_program(MORVEK_NPM npm)
if(MORVEK_NPM)
    set(MORVEK_WEB_PACKAGES ${CMAKE_SOURCE_DIR}/web/node_modules/.package-lock.json)
    add_custom_command(OUTPUT ${MORVEK_WEB_PACKAGES}
        COMMAND ${MORVEK_NPM} ci --no-audit --no-fund
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/web
        DEPENDS ${CMAKE_SOURCE_DIR}/web/package-lock.json
        COMMENT "The page's packages (npm ci)")
    set(MORVEK_WEB_BOOK "")
    if(EXISTS /usr/share/games/gnuchess/book.bin)
        set(MORVEK_WEB_BOOK /usr/share/games/gnuchess/book.bin)
    endif()
    set(MORVEK_WEB_ECO "")
    if(EXISTS /usr/share/pgn-extract/eco.pgn)
        set(MORVEK_WEB_ECO /usr/share/pgn-extract/eco.pgn)
    endif()
    add_custom_target(web_page ALL
        COMMAND ${CMAKE_COMMAND} -E env MORVEK_WASM_DIR=${CMAKE_BINARY_DIR}
            MORVEK_BOOK=${MORVEK_WEB_BOOK} MORVEK_ECO=${MORVEK_WEB_ECO} ${MORVEK_NODE} build.mjs
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/web
        DEPENDS ${MORVEK_WEB_PACKAGES}
        COMMENT "The page, into build/web")
    add_dependencies(web_page morvek morvek_single)
else()
    message(STATUS "npm not found: the page is not built (docs/web.md)")
endif()
