/*
 * Tests how the engine announces its options and how the text of a setoption command changes an
 * OptionValues. The announcement is captured from standard output and compared as one string. For
 * changes, readSetOption is first tested alone on splitting the text into name and value; then
 * applySetOption runs on a copy of a table row's starting state, and the result is compared field
 * by field through fieldsOf. The rows share no state, so their order does not matter. The
 * tablebase options depend on TABLEBASES_BUILT_IN, so a build runs one of the two tests about them
 * and skips the other.
 */
#include "frontend/engine_options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "search/tablebases.h"

namespace {

// Copies the options into a tuple, so that a single EXPECT_EQ compares them together and a failure
// prints their values. This also catches side effects: a command that sets threads but disturbs
// bookFile fails too. A field added to OptionValues has to be added here as well, or no table row
// will notice a change in it.
auto fieldsOf(const OptionValues& values) {
    return std::make_tuple(
        values.hashMegabytes, values.ponder, values.moveOverheadMs, values.threads,
        values.clearHash, values.multiPv, values.ownBook, values.bookFile, values.bookFileSet,
        values.syzygyPath, values.syzygyProbeDepth, values.syzygy50MoveRule,
        values.syzygyProbeLimit, values.limitStrength, values.elo, values.chess960, values.showWdl);
}

// The output is compared whole, so a change of order, spelling, default or range has to be
// repeated here. The limits for Threads and UCI_Elo come from constants and follow them, while
// numbers such as 3000 for Move Overhead or 1024 for Hash are written out.
TEST(SendOptionLines, ListsTheOptionsInOrder) {
    testing::internal::CaptureStdout();
    sendOptionLines();
    // The parentheses around the tablebase choice are needed because + binds tighter than ?:,
    // which would otherwise take the whole sum before it as its condition. Without the library the
    // choice adds nothing, and UCI_Chess960 follows BookFile directly.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "option name Hash type spin default 1 min 1 max 1024\n"
              "option name Ponder type check default true\n"
              "option name Move Overhead type spin default 3000 min 0 max 10000\n"
              "option name Threads type spin default 1 min 1 max " +
                  std::to_string(MAX_THREADS) +
                  "\n"
                  "option name MultiPV type spin default 1 min 1 max 256\n"
                  "option name Clear Hash type button\n"
                  "option name OwnBook type check default false\n"
                  "option name BookFile type string default <empty>\n" +
                  (TABLEBASES_BUILT_IN
                       ? "option name SyzygyPath type string default <empty>\n"
                         "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
                         "option name Syzygy50MoveRule type check default true\n"
                         "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
                       : "") +
                  "option name UCI_Chess960 type check default false\n"
                  "option name UCI_LimitStrength type check default false\n"
                  "option name UCI_Elo type spin default " +
                  std::to_string(DEFAULT_ELO) + " min " + std::to_string(MIN_ELO) + " max " +
                  std::to_string(MAX_ELO) +
                  "\n"
                  "option name UCI_ShowWDL type check default false\n");
}

// One command applied to one state. With threads 4 and "name Threads value 0", the 0 lies below
// the minimum of 1 and is raised to it, so after has threads 1 and the other fields as before.
// Unreadable values end differently by kind: a spin given "abc" falls to its minimum (Hash goes
// from 64 to 1), while a check given "maybe" keeps what it had (OwnBook stays 1). Too large a
// number, even 99999999999, ends at the maximum and does not wrap.
struct SetOptionCase {
    // Fields left out of a row take the defaults of OptionValues. Some rows start outside the
    // allowed range on purpose, such as hashMegabytes 0 or moveOverheadMs -7, to show that a
    // command for another option corrects them. Rows without field names fill the fields in
    // declaration order, so a new field in the middle of OptionValues would shift their meaning.
    OptionValues before;
    // The text that follows the word setoption, beginning with "name". It doubles as the failure
    // message that tells the rows apart.
    const char* argument;
    // The complete state expected, not just the field that was named. A result equal to the
    // default may be left out: syzygyProbeDepth 5 set to 0 is raised to the minimum 1, which is
    // the default, so that row lists only hashMegabytes. A BookFile row has to expect both
    // bookFile and bookFileSet, since the command changes the two together.
    OptionValues after;
};

// {hashMegabytes, ponder, moveOverheadMs, threads}
const SetOptionCase setOptionCases[] = {
    {{1, 1, 3000, 1}, "name Hash value 64", {64, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 0", {1, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value -5", {1, 1, 3000, 1}},
    {{64, 1, 3000, 1}, "name Hash value abc", {1, 1, 3000, 1}},
    {{64, 1, 3000, 1}, "name Hash value ", {1, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 1024", {1024, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 2048", {1024, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 99999999999", {1024, 1, 3000, 1}},
    // names are exact bytes
    {{8, 1, 3000, 1}, "name hash value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name HASH value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name Hash Value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name threads value 4", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name move overhead value 100", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name MoveOverhead value 100", {8, 1, 3000, 1}},
    // Ponder is only shown; any setoption still brings every spin value into its range
    {{8, 1, 3000, 1}, "name Ponder value false", {8, 1, 3000, 1}},
    {{0, 1, 3000, 1}, "name Ponder value true", {1, 1, 3000, 1}},
    {{0, 1, -7, 0}, "name Unknown value 5", {1, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Threads value 4", {8, 1, 3000, 4}},
    {{8, 1, 3000, 4}, "name Threads value 1", {8, 1, 3000, 1}},
    {{8, 1, 3000, 4}, "name Threads value 0", {8, 1, 3000, 1}},
    {{8, 1, 3000, 4}, "name Threads value -3", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name Threads value 100000", {8, 1, 3000, MAX_THREADS}},
    {{8, 1, 3000, 1}, "name Move Overhead value 100", {8, 1, 100, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 0", {8, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value -1", {8, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 10000", {8, 1, 10000, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 20000", {8, 1, 10000, 1}},
    // a button is pressed by its exact name alone
    {{8, 1, 3000, 1, 0}, "name Clear Hash", {8, 1, 3000, 1, 1}},
    {{8, 1, 3000, 1, 0}, "name clear hash", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name ClearHash", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name Clear Hashes", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name Hash value 16", {16, 1, 3000, 1, 0}},
    // a spin is set by its own name only, not by a name that ends in it
    {{8, 1, 3000, 1, 0}, "name Clear Hash value 5", {8, 1, 3000, 1, 1}},
    // {hashMegabytes, ponder, moveOverheadMs, threads, clearHash, multiPv}
    {{8, 1, 3000, 1, 0, 1}, "name MultiPV value 3", {8, 1, 3000, 1, 0, 3}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 0", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value -3", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value abc", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 100000", {8, 1, 3000, 1, 0, 256}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 256", {8, 1, 3000, 1, 0, 256}},
    {{8, 1, 3000, 1, 0, 3}, "name multipv value 5", {8, 1, 3000, 1, 0, 3}},
    {{8, 1, 3000, 1, 0, 0}, "name Threads value 2", {8, 1, 3000, 2, 0, 1}},
    // {..., multiPv, ownBook, bookFile, bookFileSet}
    {{8, 1, 3000, 1, 0, 1, 0}, "name OwnBook value true", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 1}, "name OwnBook value false", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name OwnBook value TRUE", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 1}, "name OwnBook value maybe", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 1}, "name OwnBook value", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name ownbook value true", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name Own Book value true", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0, "", 0},
     "name BookFile value /usr/share/games/gnuchess/book.bin",
     {8, 1, 3000, 1, 0, 1, 0, "/usr/share/games/gnuchess/book.bin", 1}},
    // the whole rest of the line, blanks included
    {{8, 1, 3000, 1, 0, 1, 1, "", 0},
     "name BookFile value C:\\Chess Books\\my openings.bin",
     {8, 1, 3000, 1, 0, 1, 1, "C:\\Chess Books\\my openings.bin", 1}},
    {{8, 1, 3000, 1, 0, 1, 1, "book.bin", 0},
     "name BookFile value <empty>",
     {8, 1, 3000, 1, 0, 1, 1, "", 1}},
    {{8, 1, 3000, 1, 0, 1, 1, "book.bin", 0},
     "name BookFile value",
     {8, 1, 3000, 1, 0, 1, 1, "", 1}},
    // setting the same name again still counts as set: the file is read again
    {{8, 1, 3000, 1, 0, 1, 1, "book.bin", 0},
     "name BookFile value book.bin",
     {8, 1, 3000, 1, 0, 1, 1, "book.bin", 1}},
    // the value is the rest of the line: a name in it sets nothing else
    {{8, 1, 3000, 1, 0, 1, 1, "", 0},
     "name BookFile value /x/name Hash value 5",
     {8, 1, 3000, 1, 0, 1, 1, "/x/name Hash value 5", 1}},
    {{8, 1, 3000, 1}, "name Threads value 4 name Hash value 64", {8, 1, 3000, 4}},
    {{8, 1, 3000, 1, 0, 1, 1, "book.bin", 0},
     "name bookfile value other.bin",
     {8, 1, 3000, 1, 0, 1, 1, "book.bin", 0}},
    {{8, 1, 3000, 1, 0, 1, 1, "book.bin", 0},
     "name OwnBook value false",
     {8, 1, 3000, 1, 0, 1, 0, "book.bin", 0}},
    {{.hashMegabytes = 8},
     "name UCI_LimitStrength value true",
     {.hashMegabytes = 8, .limitStrength = 1}},
    {{.hashMegabytes = 8, .limitStrength = 1},
     "name UCI_LimitStrength value false",
     {.hashMegabytes = 8}},
    {{.hashMegabytes = 8},
     "name UCI_LimitStrength value TRUE",
     {.hashMegabytes = 8, .limitStrength = 1}},
    {{.hashMegabytes = 8, .limitStrength = 1},
     "name UCI_LimitStrength value yes",
     {.hashMegabytes = 8, .limitStrength = 1}},
    {{.hashMegabytes = 8}, "name UCI_LimitStrength value ", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name uci_limitstrength value true", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_Elo value 1234",
     {.hashMegabytes = 8, .elo = 1234}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_Elo value 10",
     {.hashMegabytes = 8, .elo = MIN_ELO}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_Elo value 99999",
     {.hashMegabytes = 8, .elo = MAX_ELO}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_Elo value -5",
     {.hashMegabytes = 8, .elo = MIN_ELO}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_Elo value abc",
     {.hashMegabytes = 8, .elo = MIN_ELO}},
    {{.hashMegabytes = 8, .elo = 1500},
     "name uci_elo value 1234",
     {.hashMegabytes = 8, .elo = 1500}},
    // the check's name ends neither in nor with the spin's
    {{.hashMegabytes = 8, .elo = 1500},
     "name UCI_LimitStrength value true",
     {.hashMegabytes = 8, .limitStrength = 1, .elo = 1500}},
    {{.hashMegabytes = 8}, "name UCI_Chess960 value true", {.hashMegabytes = 8, .chess960 = 1}},
    {{.hashMegabytes = 8}, "name UCI_Chess960 value TRUE", {.hashMegabytes = 8, .chess960 = 1}},
    {{.hashMegabytes = 8, .chess960 = 1}, "name UCI_Chess960 value false", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .chess960 = 1},
     "name UCI_Chess960 value yes",
     {.hashMegabytes = 8, .chess960 = 1}},
    {{.hashMegabytes = 8}, "name UCI_Chess960 value 1", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name UCI_Chess960", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name uci_chess960 value true", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name UCI_Chess960 value truely", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name Chess960 value true", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name UCI_ShowWDL value true", {.hashMegabytes = 8, .showWdl = 1}},
    {{.hashMegabytes = 8, .showWdl = 1}, "name UCI_ShowWDL value false", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name UCI_ShowWdl value true", {.hashMegabytes = 8}},
};

// The tablebase options exist only in a build with the probing library.
const SetOptionCase tablebaseCases[] = {
    {{.hashMegabytes = 8},
     "name SyzygyPath value /tables/345",
     {.hashMegabytes = 8, .syzygyPath = "/tables/345"}},
    // the rest of the line, blanks and separators included
    {{.hashMegabytes = 8},
     "name SyzygyPath value /my tables/3:/t/5",
     {.hashMegabytes = 8, .syzygyPath = "/my tables/3:/t/5"}},
    {{.hashMegabytes = 8},
     "name SyzygyPath value C:\\tb;D:\\tb",
     {.hashMegabytes = 8, .syzygyPath = "C:\\tb;D:\\tb"}},
    {{.hashMegabytes = 8, .syzygyPath = "/t"},
     "name SyzygyPath value <empty>",
     {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .syzygyPath = "/t"}, "name SyzygyPath value", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .syzygyPath = "/t"},
     "name syzygypath value /u",
     {.hashMegabytes = 8, .syzygyPath = "/t"}},
    {{.hashMegabytes = 8},
     "name SyzygyProbeDepth value 12",
     {.hashMegabytes = 8, .syzygyProbeDepth = 12}},
    {{.hashMegabytes = 8, .syzygyProbeDepth = 5},
     "name SyzygyProbeDepth value 0",
     {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .syzygyProbeDepth = 5},
     "name SyzygyProbeDepth value 101",
     {.hashMegabytes = 8, .syzygyProbeDepth = 100}},
    {{.hashMegabytes = 8},
     "name Syzygy50MoveRule value false",
     {.hashMegabytes = 8, .syzygy50MoveRule = 0}},
    {{.hashMegabytes = 8, .syzygy50MoveRule = 0},
     "name Syzygy50MoveRule value TRUE",
     {.hashMegabytes = 8}},
    {{.hashMegabytes = 8}, "name Syzygy50MoveRule value maybe", {.hashMegabytes = 8}},
    {{.hashMegabytes = 8},
     "name SyzygyProbeLimit value 5",
     {.hashMegabytes = 8, .syzygyProbeLimit = 5}},
    {{.hashMegabytes = 8},
     "name SyzygyProbeLimit value 0",
     {.hashMegabytes = 8, .syzygyProbeLimit = 0}},
    {{.hashMegabytes = 8, .syzygyProbeLimit = 5},
     "name SyzygyProbeLimit value 9",
     {.hashMegabytes = 8}},
    {{.hashMegabytes = 8, .syzygyProbeLimit = 5},
     "name SyzygyProbeLimit value -1",
     {.hashMegabytes = 8, .syzygyProbeLimit = 0}},
    // a spin is set by its own name only
    {{.hashMegabytes = 8, .syzygyProbeDepth = 3},
     "name SyzygyProbe value 5",
     {.hashMegabytes = 8, .syzygyProbeDepth = 3}},
};

// The name runs from after the word "name" up to the first whole word "value", and what follows
// the blank after that is the value, taken as it stands. In "name My valued option value 3" the
// longer word "valued" is passed over, so the name is "My valued option" and the value "3". In the
// row with a path, the later "value 5" belongs to the path because the split has already been
// made.
TEST(ReadSetOption, SplitsAtTheFirstWordValue) {
    const struct {
        const char* argument;
        const char* name;
        // Tells a missing value from an empty one, since value is "" in both cases: false for
        // "name Clear Hash", true for "name BookFile value".
        bool hasValue;
        // True once a blank follows the word "value", even if nothing comes after that blank. It
        // is the only result that differs between "name BookFile value" and the same text with a
        // blank at its end.
        bool valueAfterBlank;
        const char* value;
    } cases[] = {
        {"name Hash value 64", "Hash", true, true, "64"},
        {"name Clear Hash", "Clear Hash", false, false, ""},
        {"name Move Overhead value 100", "Move Overhead", true, true, "100"},
        {"name BookFile value /x/name Hash value 5", "BookFile", true, true,
         "/x/name Hash value 5"},
        {"name BookFile value", "BookFile", true, false, ""},
        {"name BookFile value ", "BookFile", true, true, ""},
        // "value" is a whole word, in lower case
        {"name Hash valuex 5", "Hash valuex 5", false, false, ""},
        {"name Hash Value 5", "Hash Value 5", false, false, ""},
        {"name My valued option value 3", "My valued option", true, true, "3"},
        // no "name": no option
        {"Hash value 64", "", false, false, ""},
        {"namely Hash value 64", "", false, false, ""},
        {"name", "", false, false, ""},
    };
    for (const auto& c : cases) {
        const SetOptionCommand command = readSetOption(c.argument);
        // EXPECT rather than ASSERT lets the remaining fields and rows be checked after a
        // mismatch, and the streamed argument shows which row it was.
        EXPECT_EQ(command.name, c.name) << c.argument;
        EXPECT_EQ(command.hasValue, c.hasValue) << c.argument;
        EXPECT_EQ(command.valueAfterBlank, c.valueAfterBlank) << c.argument;
        EXPECT_EQ(command.value, c.value) << c.argument;
    }
}

// Covers the options that do not depend on the tablebase library, so it runs in either build.
TEST(ApplySetOption, SetsTheNamedOptionWithinItsRange) {
    for (const SetOptionCase& c : setOptionCases) {
        // The rows are const and applySetOption changes its second argument in place, so each row
        // works on its own copy.
        OptionValues values = c.before;
        applySetOption(c.argument, values);
        EXPECT_EQ(fieldsOf(values), fieldsOf(c.after)) << c.argument;
    }
}

TEST(ApplySetOption, SetsTheTablebaseOptions) {
    // GTEST_SKIP returns from the test, so the loop below is not reached and the test is reported
    // as skipped, not passed. The table itself is compiled in either build.
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    for (const SetOptionCase& c : tablebaseCases) {
        OptionValues values = c.before;
        applySetOption(c.argument, values);
        EXPECT_EQ(fieldsOf(values), fieldsOf(c.after)) << c.argument;
    }
}

// The counterpart of the test above: without the library these names have to be treated like
// unknown ones and leave the values alone.
TEST(ApplySetOption, WithoutTheLibraryTheTablebaseOptionsDoNotExist) {
    if (TABLEBASES_BUILT_IN) GTEST_SKIP() << "built with the tablebase library";
    OptionValues values;
    applySetOption("name SyzygyPath value /t", values);
    // 3 lies within the range 0 to 7 that the option has when it exists, so if the command took
    // effect the result would be 3 and not the default 7.
    applySetOption("name SyzygyProbeLimit value 3", values);
    EXPECT_EQ(values.syzygyPath, "");
    EXPECT_EQ(values.syzygyProbeLimit, 7);
}

} // namespace
