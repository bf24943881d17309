# What both MinGW-w64 cross-builds share; the toolchain file of each sets MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first. The tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix compilers use winpthreads, which std::thread and std::mutex need.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executable runs without MinGW DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Without address-space randomisation: with it, Wine 8 fails to start about one program in
# 7,000 ("failed to map the shared user data: c0000018").
set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
