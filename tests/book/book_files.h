// Small Polyglot book files written by the tests, and the positions they are made for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "book/opening_book.h"
#include "book/polyglot_key.h"
#include "support/temporary_directory.h"

// A book move word from coordinates ("e2e4") and a promotion piece of the format (0 none, 1
// knight, 2 bishop, 3 rook, 4 queen).
inline uint16_t bookMoveWord(const std::string& text, int promotion = 0) {
    const int fromFile = text[0] - 'a', fromRank = text[1] - '1';
    const int toFile = text[2] - 'a', toRank = text[3] - '1';
    return static_cast<uint16_t>(promotion << 12 | fromRank << 9 | fromFile << 6 | toRank << 3 |
                                 toFile);
}

// The entries as the file holds them: 16 big-endian bytes each, in the order given.
inline std::string bookBytes(const std::vector<BookEntry>& entries) {
    std::string bytes;
    for (const BookEntry& e : entries) {
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(e.key >> shift);
        for (int shift = 8; shift >= 0; shift -= 8) bytes += static_cast<char>(e.move >> shift);
        for (int shift = 8; shift >= 0; shift -= 8) bytes += static_cast<char>(e.weight >> shift);
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(e.learn >> shift);
    }
    return bytes;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The key of the position the text after "position" describes.
inline uint64_t keyOf(const std::string& position) {
    return polyglotKey(positionOf(position));
}

// A temporary folder for one test's files, removed with the fixture.
class BookFiles : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = makeTemporaryDirectory("morvek-book-");
        ASSERT_FALSE(directory_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    // Writes the bytes to a file of that name in the folder; its path.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = directory_ / name;
        writeFile(path, bytes);
        return path.string();
    }
    std::filesystem::path directory_;
};

// Debian's gnuchess-book, where installed.
inline const char* const GNUCHESS_BOOK = "/usr/share/games/gnuchess/book.bin";
