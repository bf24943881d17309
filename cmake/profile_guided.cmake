# Profile-guided optimisation for the optimised native build with gcc. A copy of the engine
# built with instrumentation (under training/ in the build tree) first plays bench and perft;
# the engine library is then compiled with the branch and call counts they recorded, so that
# its hot paths are laid out and inlined for the branches a search takes. The same sources and
# flags build both, so gcc matches each object's counts by its path below its own build tree
# (-fprofile-prefix-path). Any change to the sources rebuilds the copy, retrains it and
# recompiles the library with the new counts.
set(MORVEK_TRAINING_DIR ${CMAKE_BINARY_DIR}/training)
set(MORVEK_PROFILE_DIR ${CMAKE_BINARY_DIR}/profile)
set(MORVEK_TRAINED ${MORVEK_PROFILE_DIR}/trained)

# The copy is the same program as the engine: with Fathom, the same library, exactly when the
# engine has it, whatever configure of the copy would find on its own.
if(TARGET fathom AND MORVEK_FATHOM_FROM_SOURCE)
    set(MORVEK_TRAINING_FATHOM -DMORVEK_FATHOM=ON -DMORVEK_FATHOM_FROM_SOURCE=ON
        -DMORVEK_FATHOM_SOURCE=${MORVEK_FATHOM_SOURCE})
elseif(TARGET fathom)
    set(MORVEK_TRAINING_FATHOM -DMORVEK_FATHOM=ON -DFATHOM_INCLUDE_DIR=${FATHOM_INCLUDE_DIR}
        -DFATHOM_LIBRARY=${FATHOM_LIBRARY})
else()
    set(MORVEK_TRAINING_FATHOM -DMORVEK_FATHOM=OFF)
endif()

include(ExternalProject)
ExternalProject_Add(morvek_training_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${MORVEK_TRAINING_DIR}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} -fprofile-generate=${MORVEK_PROFILE_DIR} -fprofile-prefix-path=${MORVEK_TRAINING_DIR}"
        -DMORVEK_PGO=OFF
        -DMORVEK_TESTS=OFF
        -DMORVEK_TOOLS=OFF
        -DMORVEK_NATIVE=${MORVEK_NATIVE}
        -DMORVEK_NO_PIE=${MORVEK_NO_PIE}
        -DMORVEK_LTO=${MORVEK_LTO}
        ${MORVEK_TRAINING_FATHOM}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${MORVEK_TRAINING_DIR} --target morvek
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${MORVEK_TRAINING_DIR}/morvek
    INSTALL_COMMAND "")

# Old counts are removed first: gcc would add the new ones to them.
add_custom_command(OUTPUT ${MORVEK_TRAINED}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVEK_PROFILE_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVEK_PROFILE_DIR}
    COMMAND ${MORVEK_TRAINING_DIR}/morvek bench 7 > ${MORVEK_PROFILE_DIR}/training.log
    COMMAND ${MORVEK_TRAINING_DIR}/morvek perft 5 >> ${MORVEK_PROFILE_DIR}/training.log
    COMMAND ${CMAKE_COMMAND} -E touch ${MORVEK_TRAINED}
    DEPENDS ${MORVEK_TRAINING_DIR}/morvek
    COMMENT "Training the instrumented engine for profile-guided optimisation"
    VERBATIM)
add_custom_target(morvek_training DEPENDS ${MORVEK_TRAINED})
add_dependencies(morvek_training morvek_training_build)

add_dependencies(morvek_engine morvek_training)
target_compile_options(morvek_engine PRIVATE -fprofile-use=${MORVEK_PROFILE_DIR}
    -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-partial-training -Wno-missing-profile)
set_source_files_properties(${MORVEK_SOURCES} TARGET_DIRECTORY morvek_engine PROPERTIES
    OBJECT_DEPENDS ${MORVEK_TRAINED})
