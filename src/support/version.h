// The engine's name and version, as "id name" and "--version" give them.
#pragma once

// "Morvek 4.25": the project and version of CMakeLists.txt, in a source file the build writes,
// so that a new version recompiles that file alone.
extern const char ENGINE_NAME_VERSION[];
