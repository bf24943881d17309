# The packages for download, made by tools/dist/make_dist.sh into build/dist with a SHA256SUMS
# file: the portable Linux builds (x86-64, and aarch64 cross-built), the Debian package, the
# Windows zips, the web page as a static site and the npm package of the WebAssembly engines.
# The script builds each through its own preset (docs/building.md), reusing a build folder that
# is already there, as CI's are.
add_custom_target(dist ALL
    COMMAND ${CMAKE_SOURCE_DIR}/tools/dist/make_dist.sh ${CMAKE_SOURCE_DIR}/build/dist
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    USES_TERMINAL
    COMMENT "The packages for download, into build/dist")
