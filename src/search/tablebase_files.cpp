/*
 * Examines the folders of a tablebase path and works out which of them can be used, how many
 * distinct WDL tables they hold and the largest piece count among those. checkTablebaseFolders
 * splits the path, filters each folder's entries by suffix and name, and tests the size and first
 * bytes of what remains. Findings are gathered per folder and merged into the result only after
 * the whole folder has been read. Failures become problem texts, and the remaining folders are
 * still checked.
 */
#include "search/tablebase_files.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int MAX_TABLE_PIECES = 7;

// The first four bytes of each kind of file, as the files store them.
constexpr std::array<unsigned char, 4> WDL_MAGIC = {0x71, 0xe8, 0x23, 0x5d};
constexpr std::array<unsigned char, 4> DTZ_MAGIC = {0xd7, 0x66, 0x0c, 0xa5};

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> folders;
    size_t start = 0;
    for (;;) {
        // With no separator left, end is npos and the oversized count makes substr take the rest
        // of the path. Empty parts, as from a doubled or trailing separator, are dropped.
        const size_t end = path.find(TABLEBASE_PATH_SEPARATOR, start);
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) folders.push_back(folder);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return folders;
}

// Why the file cannot serve as a table of its kind; empty when it can.
std::string fileProblem(const fs::path& file, bool wdl) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) return "cannot be read";
    // A whole file leaves 16 bytes after its 64-byte blocks: 80 bytes passes, while 100 leaves 36
    // and is reported as incomplete.
    if (size % 64 != 16) return "is incomplete (" + std::to_string(size) + " bytes)";
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 4> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return "cannot be read";
    if (head != (wdl ? WDL_MAGIC : DTZ_MAGIC)) return "is corrupt (not a Syzygy table)";
    return {};
}

} // namespace

// Returns the number of pieces a name stands for, or 0 when it is no table name or has too many.
// KQvK has its v at index 2 and gives 3.
int piecesOfTableName(const std::string& name) {
    const size_t versus = name.find('v');
    if (versus == std::string::npos || name.size() < 4 || name[0] != 'K' ||
        versus + 1 >= name.size() || name[versus + 1] != 'K')
        return 0;
    int pieces = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == versus) continue;
        const char c = name[i];
        const bool king = i == 0 || i == versus + 1;
        // A king may stand only first on each side, and a second v fails here too, since it is no
        // piece letter.
        if (king ? c != 'K' : (c != 'Q' && c != 'R' && c != 'B' && c != 'N' && c != 'P')) return 0;
        ++pieces;
    }
    return pieces <= MAX_TABLE_PIECES ? pieces : 0;
}

TablebaseFolders checkTablebaseFolders(const std::string& path) {
    TablebaseFolders result;
    std::set<std::string> usableWdl; // a name found again in a later folder counts once
    for (const std::string& folder : splitPath(path)) {
        std::error_code error;
        // The error_code overloads report a failure through error instead of throwing, so one bad
        // folder cannot end the check.
        if (!fs::is_directory(folder, error)) {
            result.problems.push_back(fs::exists(folder, error)
                                          ? "SyzygyPath: " + folder + " is not a folder"
                                          : "SyzygyPath: folder " + folder + " does not exist");
            continue;
        }
        std::vector<std::string> problems;
        std::vector<std::string> wdlNames;
        bool unmappable = false;
        // A failed open or increment sets error, which ends the loop and is told apart from a
        // normal end below.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path file = it->path();
            const std::string suffix = file.extension().string();
            const bool wdl = suffix == ".rtbw";
            if (!wdl && suffix != ".rtbz") continue;
            const std::string name = file.stem().string();
            if (piecesOfTableName(name) == 0) continue;
            std::error_code statusError;
            if (!fs::is_regular_file(it->status(statusError))) {
                problems.push_back(file.string() + " is not a regular file");
                // An entry that is not a regular file, such as a directory with a table's name,
                // rules out the whole folder; a file with a bad size or header is merely not
                // counted.
                unmappable = true;
                continue;
            }
            const std::string problem = fileProblem(file, wdl);
            if (!problem.empty()) {
                problems.push_back(file.string() + " " + problem + ": not used");
                continue;
            }
            // Only .rtbw files count as tables; .rtbz files are checked for problems but raise
            // neither tableCount nor largestPieces.
            if (wdl) wdlNames.push_back(name);
        }
        if (error) {
            result.problems.push_back("SyzygyPath: folder " + folder + " cannot be read");
            continue;
        }
        result.problems.insert(result.problems.end(), problems.begin(), problems.end());
        if (unmappable) {
            result.problems.push_back("SyzygyPath: folder " + folder + " left out");
            continue;
        }
        // Names are entered only once the folder is accepted, so a table in a folder left out can
        // still be counted from a later one.
        for (const std::string& name : wdlNames) {
            if (!usableWdl.insert(name).second) continue;
            ++result.tableCount;
            const int pieces = piecesOfTableName(name);
            if (pieces > result.largestPieces) result.largestPieces = pieces;
        }
        // The separator goes only between accepted folders, which keep the order they had in the
        // given path.
        if (!result.usablePath.empty()) result.usablePath += TABLEBASE_PATH_SEPARATOR;
        result.usablePath += folder;
    }
    return result;
}
