/*
 * Writes small book files to disk, loads them into an OpeningBook and checks what comes back for
 * keys that are present and absent, for an empty file and for files that must be refused. load()
 * comes first and reports failure by its return value plus a text in fault; findKey() then gives a
 * pointer to the first matching entry and the length of the run in count. The last test does the
 * same with an installed book and is skipped where there is none.
 */
#include "book/opening_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_files.h"

namespace {

// Keys chosen so that the first, the last and a run of equal keys sit at the ends of the
// search.
const std::vector<BookEntry> SortedEntries = {
    {0x0000000000000001, 1, 10, 0}, {0x1000000000000000, 2, 20, 0}, {0x1000000000000000, 3, 30, 0},
    {0x1000000000000000, 4, 40, 0}, {0x7fffffffffffffff, 5, 50, 0}, {0x8000000000000000, 6, 60, 7},
    {0xffffffffffffffff, 7, 70, 0},
};

using OpeningBookFiles = BookFiles;

TEST_F(OpeningBookFiles, FindsEveryEntryOfAKeyAndNoneOfAMissingKey) {
    OpeningBook book;
    std::string fault;
    ASSERT_TRUE(book.load(file("good.bin", bookBytes(SortedEntries)), fault)) << fault;
    EXPECT_EQ(book.size(), SortedEntries.size());
    const struct {
        uint64_t key;
        std::vector<uint16_t> moves;
    } cases[] = {
        {0x0000000000000001, {1}}, {0x1000000000000000, {2, 3, 4}}, {0x7fffffffffffffff, {5}},
        {0x8000000000000000, {6}}, {0xffffffffffffffff, {7}},       {0x0000000000000000, {}},
        {0x0fffffffffffffff, {}},  {0x1000000000000001, {}},        {0xfffffffffffffffe, {}},
    };
    for (const auto& c : cases) {
        // Starts at a count no case expects, so a lookup that leaves it unset fails.
        size_t count = 99;
        const BookEntry* entries = book.findKey(c.key, count);
        ASSERT_EQ(count, c.moves.size()) << std::hex << c.key;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(entries[i].key, c.key);
            EXPECT_EQ(entries[i].move, c.moves[i]);
            // The table gives each entry ten times its move as weight, so move 3 must arrive with
            // weight 30.
            EXPECT_EQ(entries[i].weight, 10 * c.moves[i]);
        }
    }
    // every field is read big-endian
    size_t count = 0;
    const BookEntry* entry = book.findKey(0x8000000000000000, count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(entry->learn, 7u);
}

TEST_F(OpeningBookFiles, AnEmptyFileIsABookWithoutMoves) {
    OpeningBook book;
    std::string fault;
    ASSERT_TRUE(book.load(file("empty.bin", ""), fault)) << fault;
    size_t count = 1;
    EXPECT_EQ(book.findKey(0x463b96181691fc9c, count), nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(OpeningBookFiles, EveryBadFileLeavesNoBookAndSaysWhy) {
    std::vector<BookEntry> unsorted = SortedEntries;
    // Puts 0x8000000000000000 before 0x7fffffffffffffff. The first key below its predecessor is
    // then at index 5, which the fault text counts from one as entry 6.
    std::swap(unsorted[4], unsorted[5]);
    const std::string good = bookBytes(SortedEntries);
    std::filesystem::create_directory(directory_ / "folder.bin");
    // Seven entries of 16 bytes make 112, hence 111 after cutting a byte and 113 after adding one.
    const struct {
        std::string path;
        const char* fault;
    } cases[] = {
        {(directory_ / "missing.bin").string(), "not found"},
        {(directory_ / "folder.bin").string(), "is not a regular file"},
        {file("short.bin", good.substr(0, good.size() - 1)),
         "size 111 bytes is not a multiple of 16"},
        {file("long.bin", good + "x"), "size 113 bytes is not a multiple of 16"},
        {file("unsorted.bin", bookBytes(unsorted)), "entry 6 is out of key order"},
    };
    for (const auto& c : cases) {
        OpeningBook book;
        std::string fault;
        // Fills the same object first, so that the failing load has something to throw away.
        ASSERT_TRUE(book.load(file("good.bin", good), fault)) << fault;
        EXPECT_FALSE(book.load(c.path, fault)) << c.path;
        EXPECT_EQ(fault, c.fault) << c.path;
        // the good book before is gone, not kept in part
        EXPECT_EQ(book.size(), 0u) << c.path;
        EXPECT_EQ(book.path(), "") << c.path;
        size_t count = 1;
        EXPECT_EQ(book.findKey(0x1000000000000000, count), nullptr);
        EXPECT_EQ(count, 0u);
    }
}

TEST(OpeningBook, TheRealBookHasItsEntriesInOrder) {
    if (!std::filesystem::exists(GNUCHESS_BOOK))
        GTEST_SKIP() << GNUCHESS_BOOK << " is missing: install Debian's gnuchess-book package";
    OpeningBook book;
    std::string fault;
    ASSERT_TRUE(book.load(GNUCHESS_BOOK, fault)) << fault;
    // Equal sizes mean that no entry was dropped.
    EXPECT_EQ(book.size() * BOOK_ENTRY_BYTES, std::filesystem::file_size(GNUCHESS_BOOK));
    EXPECT_EQ(book.path(), GNUCHESS_BOOK);
}

} // namespace
