/*
 * Loads a small book file written by the test and compares the listing of two positions, one with
 * entries and one without, line by line with the expected text.
 */
#include "book/book_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_files.h"

namespace {

using BookListingFiles = BookFiles;

TEST_F(BookListingFiles, ListsTheKeyAndTheMovesHeaviestFirst) {
    const uint64_t start = keyOf("startpos");
    const std::vector<BookEntry> entries = {{start, bookMoveWord("g1f3"), 1, 0},
                                            {start, bookMoveWord("e2e4"), 5, 0},
                                            {start, bookMoveWord("e2e5"), 50, 0},
                                            {start, bookMoveWord("d2d4"), 2, 0},
                                            {start, bookMoveWord("c2c4"), 2, 0}};
    OpeningBook book;
    std::string fault;
    ASSERT_TRUE(book.load(file("list.bin", bookBytes(entries)), fault)) << fault;
    // The illegal e2e5 is left out of the total too: 5 + 2 + 2 + 1 = 10, so e2e4 has 50%. The two
    // moves of weight 2 keep their book order.
    const std::vector<std::string> expected = {
        "key 463b96181691fc9c",       "e2e4 weight 5 share 50.00%", "d2d4 weight 2 share 20.00%",
        "c2c4 weight 2 share 20.00%", "g1f3 weight 1 share 10.00%",
    };
    EXPECT_EQ(bookListing(book, positionOf("startpos")), expected);
    EXPECT_EQ(bookListing(book, positionOf("startpos moves e2e4")),
              (std::vector<std::string>{"key 823c9b50fd114196", "no book moves"}));
}

} // namespace
