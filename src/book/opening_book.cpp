/*
 * Turns the bytes of a book file into a vector of entries and looks keys up in it. load empties
 * the book, then runs readWholeFile and decodeBookEntries into local buffers and stores the result
 * only when both succeed; the first step to fail sets the fault text. findKey depends on the key
 * order that decodeBookEntries enforces.
 */
#include "book/opening_book.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace {

uint64_t readBigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    // Each step moves the earlier bytes up by 8 bits: 0x01 then 0x02 gives 0x0102, or 258. More
    // than 8 bytes would push the first ones out.
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// The whole file in one read; false with fault when it cannot be had.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& fault) {
    std::error_code error;
    const std::filesystem::path file(path);
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // A missing file can set error as well, so this test comes first; otherwise it would be
    // reported as "cannot be read".
    if (status.type() == std::filesystem::file_type::not_found) {
        fault = "not found";
        return false;
    }
    if (error) {
        fault = "cannot be read";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        fault = "is not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        fault = "cannot be read";
        return false;
    }
    // A 32-bit build cannot hold what a size_t cannot count.
    if (size > std::numeric_limits<size_t>::max() / 2) {
        fault = "is too large";
        return false;
    }
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        fault = "cannot be opened";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty vector's data() may be null, so fread is skipped for size 0. An empty file thus
    // loads as a book without entries.
    const size_t got = size == 0 ? 0 : std::fread(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
    // Catches a read error and also a file that shrank after its size was taken.
    if (got != bytes.size()) {
        fault = "cannot be read";
        return false;
    }
    return true;
}

} // namespace

bool decodeBookEntries(const unsigned char* bytes, size_t length, std::vector<BookEntry>& entries,
                       std::string& fault) {
    entries.clear();
    if (length % BOOK_ENTRY_BYTES != 0) {
        fault = "size " + std::to_string(length) + " bytes is not a multiple of 16";
        return false;
    }
    entries.reserve(length / BOOK_ENTRY_BYTES);
    for (size_t at = 0; at < length; at += BOOK_ENTRY_BYTES) {
        const unsigned char* e = bytes + at;
        const BookEntry entry{readBigEndian(e, 8), static_cast<uint16_t>(readBigEndian(e + 8, 2)),
                              static_cast<uint16_t>(readBigEndian(e + 10, 2)),
                              static_cast<uint32_t>(readBigEndian(e + 12, 4))};
        // The lookup is a binary search: one entry out of order would hide others.
        if (!entries.empty() && entry.key < entries.back().key) {
            // Numbered from 1: keys 5, 5, 3 fail at entry 3, while the repeated 5 passes, since
            // one key may have several moves.
            fault = "entry " + std::to_string(entries.size() + 1) + " is out of key order";
            entries.clear();
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

bool OpeningBook::load(const std::string& path, std::string& fault) {
    clear();
    std::vector<unsigned char> bytes;
    std::vector<BookEntry> entries;
    if (!readWholeFile(path, bytes, fault) ||
        !decodeBookEntries(bytes.data(), bytes.size(), entries, fault))
        return false;
    entries_ = std::move(entries);
    path_ = path;
    return true;
}

void OpeningBook::clear() {
    entries_ = {};
    path_.clear();
}

// The pointer leads into entries_, so it holds only until the next load or clear. With keys 3, 7,
// 7, 9, key 7 gives the second entry and count 2; key 8 gives null and count 0.
const BookEntry* OpeningBook::findKey(uint64_t key, size_t& count) const {
    const auto first = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const BookEntry& entry, uint64_t wanted) { return entry.key < wanted; });
    auto last = first;
    while (last != entries_.end() && last->key == key) ++last;
    count = static_cast<size_t>(last - first);
    return count == 0 ? nullptr : &*first;
}
