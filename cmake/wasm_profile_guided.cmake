# Profile-guided optimisation of the WebAssembly builds. Emscripten compiles with clang, whose
# counts are matched function by function on the source's own structure, whatever the target;
# so a native copy of the engine, built by the clang that emcc runs and instrumented, plays the
# native release build's training (bench and perft), and both WebAssembly variants are then
# compiled with the counts it recorded. The copy is built under training/ in the build tree;
# any change to the sources rebuilds it, retrains it and recompiles the engine.
#
# Where that clang, its llvm-profdata or its profile runtime is missing, the builds go on
# without the counts (about a tenth slower) and configure says so.

set(MORVEK_WASM_PGO_NOTE "")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE MORVEK_EMCC_VERSION
    OUTPUT_QUIET)
if(NOT MORVEK_EMCC_VERSION MATCHES "clang version ([0-9]+)")
    set(MORVEK_WASM_PGO_NOTE "the clang version of ${CMAKE_CXX_COMPILER} was not found")
else()
    set(MORVEK_CLANG_MAJOR ${CMAKE_MATCH_1})
    find_program(MORVEK_TRAINING_CLANG NAMES clang++-${MORVEK_CLANG_MAJOR})
    find_program(MORVEK_PROFDATA NAMES llvm-profdata-${MORVEK_CLANG_MAJOR})
    if(NOT MORVEK_TRAINING_CLANG OR NOT MORVEK_PROFDATA)
        set(MORVEK_WASM_PGO_NOTE "clang++-${MORVEK_CLANG_MAJOR} or llvm-profdata-${MORVEK_CLANG_MAJOR} not found (packages clang-${MORVEK_CLANG_MAJOR}, llvm-${MORVEK_CLANG_MAJOR})")
    else()
        execute_process(COMMAND ${MORVEK_TRAINING_CLANG} -print-runtime-dir
            OUTPUT_VARIABLE MORVEK_CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
        file(GLOB MORVEK_PROFILE_RUNTIME "${MORVEK_CLANG_RUNTIME_DIR}/libclang_rt.profile*.a")
        if(NOT MORVEK_PROFILE_RUNTIME)
            set(MORVEK_WASM_PGO_NOTE "clang's profile runtime is missing from ${MORVEK_CLANG_RUNTIME_DIR} (package libclang-rt-${MORVEK_CLANG_MAJOR}-dev)")
        endif()
    endif()
endif()
if(NOT MORVEK_WASM_PGO_NOTE STREQUAL "")
    message(STATUS "WebAssembly builds without profile-guided optimisation: ${MORVEK_WASM_PGO_NOTE}")
    return()
endif()
message(STATUS "WebAssembly builds profile-guided, trained by a native copy built with "
    "${MORVEK_TRAINING_CLANG}")

set(MORVEK_TRAINING_DIR ${CMAKE_BINARY_DIR}/training)
set(MORVEK_PROFILE_DIR ${CMAKE_BINARY_DIR}/profile)
set(MORVEK_PROFILE_DATA ${MORVEK_PROFILE_DIR}/morvek.profdata)

# The copy is the engine as the WebAssembly builds have it: no tablebases, no processor
# extensions (the slider tables are then indexed by multiplication, as in WebAssembly); its
# platform file is the host's, of which the search only asks the time.
include(ExternalProject)
ExternalProject_Add(morvek_wasm_training_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${MORVEK_TRAINING_DIR}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_CXX_COMPILER=${MORVEK_TRAINING_CLANG}
        -DCMAKE_CXX_FLAGS=-fprofile-instr-generate
        -DMORVEK_PGO=OFF
        -DMORVEK_TESTS=OFF
        -DMORVEK_TOOLS=OFF
        -DMORVEK_NATIVE=OFF
        -DMORVEK_FATHOM=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${MORVEK_TRAINING_DIR} --target morvek
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${MORVEK_TRAINING_DIR}/morvek
    INSTALL_COMMAND "")

# Each run writes its own raw file; old ones are removed first, as merge would add them in.
add_custom_command(OUTPUT ${MORVEK_PROFILE_DATA}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVEK_PROFILE_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVEK_PROFILE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env LLVM_PROFILE_FILE=${MORVEK_PROFILE_DIR}/bench.profraw
        ${MORVEK_TRAINING_DIR}/morvek bench 7 > ${MORVEK_PROFILE_DIR}/training.log
    COMMAND ${CMAKE_COMMAND} -E env LLVM_PROFILE_FILE=${MORVEK_PROFILE_DIR}/perft.profraw
        ${MORVEK_TRAINING_DIR}/morvek perft 5 >> ${MORVEK_PROFILE_DIR}/training.log
    COMMAND ${MORVEK_PROFDATA} merge -o ${MORVEK_PROFILE_DATA}
        ${MORVEK_PROFILE_DIR}/bench.profraw ${MORVEK_PROFILE_DIR}/perft.profraw
    DEPENDS ${MORVEK_TRAINING_DIR}/morvek
    COMMENT "Training the instrumented native copy for the WebAssembly builds"
    VERBATIM)
add_custom_target(morvek_wasm_training DEPENDS ${MORVEK_PROFILE_DATA})
add_dependencies(morvek_wasm_training morvek_wasm_training_build)

# The copy's names are remapped to the WebAssembly builds' (wasm_profile.remap). Functions
# only those builds have (their platform file; the C++ library's, which is libc++ there and
# libstdc++ in the copy: small wrappers of builtins, mostly) have no counts, which clang
# reports only where asked to; the engine's own functions all match. The platform file is the
# one the copy lacks, its functions named as the host's that the copy has: it goes without.
set(MORVEK_PROFILE_USE -fprofile-instr-use=${MORVEK_PROFILE_DATA}
    -fprofile-remapping-file=${CMAKE_SOURCE_DIR}/cmake/wasm_profile.remap
    -Wno-profile-instr-unprofiled)
foreach(target morvek_engine morvek_engine_single morvek morvek_single)
    add_dependencies(${target} morvek_wasm_training)
    target_compile_options(${target} PRIVATE ${MORVEK_PROFILE_USE})
endforeach()
set_source_files_properties(${MORVEK_SOURCES} ${CMAKE_SOURCE_DIR}/src/main.cpp
    TARGET_DIRECTORY morvek_engine PROPERTIES
    OBJECT_DEPENDS "${MORVEK_PROFILE_DATA};${CMAKE_SOURCE_DIR}/cmake/wasm_profile.remap")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/support/platform_wasm.cpp
    TARGET_DIRECTORY morvek_engine PROPERTIES COMPILE_OPTIONS -fno-profile-instr-use)
