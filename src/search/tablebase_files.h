// The Syzygy files in the folders of a SyzygyPath, checked before the probing library sees
// them: it ends the process when it cannot map a file it has accepted.
#pragma once

#include <string>
#include <vector>

// Windows separates the folders of a path with ';', since ':' follows a drive letter.
#ifdef _WIN32
constexpr char TABLEBASE_PATH_SEPARATOR = ';';
#else
constexpr char TABLEBASE_PATH_SEPARATOR = ':';
#endif

struct TablebaseFolders {
    // The folders the library may be given, in the path's order, joined by the separator.
    std::string usablePath;
    // What was wrong: a folder that does not exist, a file that is not a table; one line each.
    std::vector<std::string> problems;
    int tableCount = 0;    // endings with a usable win-draw-loss file, each counted once
    int largestPieces = 0; // pieces of the largest of them, 0 when none
};

// The pieces a table's file name (without suffix) stands for, such as 4 for "KRvKB"; 0 when
// the name is no table's.
int piecesOfTableName(const std::string& name);

// Checks every folder of the path and every table file in it: a regular file, of the size a
// complete table has (16 more than a multiple of 64) and with its kind's first four bytes. A
// folder holding something of a table's name that cannot be mapped is left out whole.
TablebaseFolders checkTablebaseFolders(const std::string& path);
