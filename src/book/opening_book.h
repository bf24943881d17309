// A Polyglot opening book held in memory: 16-byte big-endian entries sorted by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t BOOK_ENTRY_BYTES = 16;

// One entry as the file holds it. The move is the format's: bits 0-5 the to-square and 6-11
// the from-square (8 * rank + file), 12-14 the promotion piece (0 none, 1 knight, 2 bishop, 3
// rook, 4 queen); castling is the king taking its own rook.
struct BookEntry {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
    uint32_t learn;
};

// The entries of one book file, read whole at load.
class OpeningBook {
  public:
    // Reads the file at path in one read and replaces the book with it; on any fault the book
    // is left empty and the fault is described in fault ("cannot be opened", ...).
    bool load(const std::string& path, std::string& fault);
    // The book has no entries and no file.
    void clear();
    // The path of the file loaded, "" for none.
    const std::string& path() const { return path_; }
    size_t size() const { return entries_.size(); }
    // The entries of the key, in file order; empty when the book has none.
    const BookEntry* findKey(uint64_t key, size_t& count) const;

  private:
    std::vector<BookEntry> entries_;
    std::string path_;
};

// The entries of a file's bytes; false with fault when the size is no multiple of 16 or the
// keys do not ascend.
bool decodeBookEntries(const unsigned char* bytes, size_t length, std::vector<BookEntry>& entries,
                       std::string& fault);
