# shellcheck shell=bash
# Sourced by the steps that run the native protocol tests or compare with the native release
# build: builds those two where they are missing, so that the step can run alone.
if [[ ! -x build/test/tests/protocol_tests ]]; then
    cmake --preset test
    cmake --build --preset test
fi
if [[ ! -x build/release/morvek ]]; then
    cmake --workflow --preset release
fi
