/*
 * Tests how the text of a "position" command becomes a Position: placement, side to move, castling
 * rights, en passant field and the move list after it. Most tests hand a text to positionOf and
 * compare the resulting board, keys, piece rows and history with expected values, then ask
 * checkPositionConsistency for an empty complaint. Tests about refusals and stopped move lists
 * call setUpPosition instead, because they need its result. Played moves land in the history slots
 * of moveStack, up to slot 103 and newest on top, while stackTop stays at ROOT_SLOT, where a
 * search would begin.
 */
#include "board_test_support.h"

#include <cstring>
#include <functional>

#include "support/text_utils.h"

namespace {

using Texts = std::vector<std::string>;

// A square is rank * 16 + file, both counted from 0: h7 is 6 * 16 + 7 = 0x67. Valid squares
// therefore have bit 3 clear, and a walk over 0 to 127 meets gaps that onBoard filters out.
constexpr Square A1 = 0, E1 = 4, H1 = 7, A6 = 0x50, H7 = 0x67, E8 = 0x74;

// The keys a position must have: the side's start value and every piece's entries.
HashKeys keysFromPieces(const Position& pos) {
    // Black to move starts from all bits set and White from zero, so the same pieces with the
    // other side to move give exactly the complement of both keys.
    uint32_t key = pos.sideToMove == BLACK ? 0xFFFFFFFFu : 0u;
    HashKeys keys{key, key};
    for (Square q = 0; q < 128; ++q) {
        // onBoard comes first so that the board is not read at the gaps between the ranks.
        if (!onBoard(q) || pos.board[q].piece == NO_PIECE) continue;
        // Shifts bind tighter than |, so the square fills bits 0 to 2 and 4 to 6, the colour takes
        // bit 3, which is clear in a valid square, and the piece code starts at bit 7. A black
        // piece on h1 gives 7 + 8 + 128 * piece.
        int index = q | pos.board[q].colour << 3 | pos.board[q].piece << 7;
        keys.checkKey ^= keyTable[index];
        // The second key uses the same index 1024 entries further on, so the two keys draw on
        // different numbers for the same piece and square.
        keys.indexKey ^= keyTable[1024 + index];
    }
    return keys;
}

// Pins the tables after a plain set-up; the keys are compared with a recount from the board, so an
// error in the stored keys can't hide behind itself.
TEST(PositionCommand, StartPositionTables) {
    const Position pos = positionOf("startpos");
    EXPECT_EQ(pos.sideToMove, WHITE);
    EXPECT_EQ(pos.otherSide(), BLACK);
    EXPECT_EQ(pos.pieceTotal, 32);
    EXPECT_EQ(pos.nonPawnMaterial, 15616);
    EXPECT_EQ(pos.pieceCount[WHITE][PAWN], 8);
    EXPECT_EQ(pos.pieceCount[BLACK][PAWN], 8);
    // Ranks are relative to the colour, so the pawns on a2 to h2 and those on a7 to h7 both read
    // as rank 1 with all eight file bits set.
    EXPECT_EQ(rankFiles(pos, WHITE, PAWN, 1), 0xFFu);
    EXPECT_EQ(rankFiles(pos, BLACK, PAWN, 1), 0xFFu);
    EXPECT_EQ(kingSquare(pos, WHITE), E1);
    EXPECT_EQ(kingSquare(pos, BLACK), E8);
    // The first two slots of the row are compared in order, so this also fixes that a1 is listed
    // before h1.
    EXPECT_EQ(std::vector<int>(pos.pieceList[WHITE][ROOK], pos.pieceList[WHITE][ROOK] + 2),
              (std::vector<int>{A1, H1}));
    EXPECT_EQ(pos.castleGranted, CASTLE_ALL);
    HashKeys expected = keysFromPieces(pos);
    EXPECT_EQ(pos.keys.checkKey, expected.checkKey);
    EXPECT_EQ(pos.keys.indexKey, expected.indexKey);
    // With no moves given, even the newest history slot must be empty.
    EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, NO_MOVE);
    EXPECT_EQ(pos.stackTop, &pos.moveStack[ROOT_SLOT]);
    EXPECT_EQ(checkPositionConsistency(pos), "");
}

// rankFiles is read off the square sets: bit 1 << file at the colour's own relative rank.
TEST(PositionCommand, RankFilesFollowTheBoard) {
    // The pieces are placed unevenly so that a mirrored rank or file would show: white pawns on b7
    // and g2, a black pawn on g7, a black rook on c5, white rooks on a1 and h1.
    const Position pos = positionOf("fen 4k3/1P4p1/8/2r5/8/8/6P1/R3K2R b - - 0 1");
    for (Colour c = WHITE; c <= BLACK; ++c)
        for (PieceCode p = KING; p <= PAWN; ++p)
            for (int r = 0; r < 8; ++r) {
                uint32_t expected = 0;
                for (int f = 0; f < 8; ++f) {
                    // The XOR with 7 turns a relative rank into a board rank for Black and leaves
                    // White's alone. For Black, r = 3 gives rank index 4, so f = 2 reads cell
                    // 0x42, which is c5.
                    const BoardCell cell = pos.board[(r ^ (7 * c)) * 16 + f];
                    if (cell.piece == p && cell.colour == c) expected |= 1u << f;
                }
                EXPECT_EQ(rankFiles(pos, c, p, r), expected) << c << " " << p << " " << r;
            }
    // Literal values besides the loop, so that a mistake shared by the loop's formula and
    // rankFiles is still caught: b7 is White's relative rank 6, file bit 1.
    EXPECT_EQ(rankFiles(pos, WHITE, PAWN, 6), 1u << 1);
    EXPECT_EQ(rankFiles(pos, BLACK, PAWN, 1), 1u << 6);
    EXPECT_EQ(rankFiles(pos, WHITE, ROOK, 0), 1u << 0 | 1u << 7);
    EXPECT_EQ(rankFiles(pos, BLACK, ROOK, 3), 1u << 2);
}

// An unknown word and an empty argument fall back to the start position, and the FEN keyword is
// read in either case.
TEST(PositionCommand, TextsThatGiveTheStartPosition) {
    const Position start = positionOf("startpos");
    const char* const equivalent[] = {
        "foo",
        "",
        "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "FEN rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "startpos moves",
        "startpos moves ",
        "startpos moves g1f3 g8f6 f3g1 f6g8", // not in history terms, checked below
    };
    for (const char* text : equivalent) {
        Position got = positionOf(text);
        // The knights go out and back, so four moves remain in the history of an otherwise equal
        // position. Copying the start's whole stack over them leaves the rest of the position to
        // be compared.
        if (std::strstr(text, "g1f3")) {
            // Same pieces, side and keys; the history differs.
            std::memcpy(got.moveStack, start.moveStack, sizeof got.moveStack);
        }
        EXPECT_TRUE(samePosition(got, start)) << '"' << text << '"';
    }
}

struct SetupCase {
    const char* name;
    const char* text;
    std::function<void(const Position&)> check;
};

// Each case has its own check; the loop at the end adds the ones that hold for all of them.
TEST(PositionCommand, ReadsPlacementSideAndMoves) {
    const SetupCase cases[] = {
        {"fen in upper case, black to move", "FEN 8/8/8/8/8/8/8/K6k b - - 0 1",
         [](const Position& pos) {
             EXPECT_EQ(pos.sideToMove, BLACK);
             EXPECT_EQ(pos.otherSide(), WHITE);
             EXPECT_EQ(pos.board[A1].piece, KING);
             EXPECT_EQ(pos.board[A1].colour, WHITE);
             EXPECT_EQ(pos.board[H1].colour, BLACK);
             // From all bits set, XOR the two kings' entries.
             EXPECT_EQ(pos.keys.checkKey, ~(keyTable[keyIndex(A1, WHITE, KING)] ^
                                            keyTable[keyIndex(H1, BLACK, KING)]));
         }},
        {"a side letter ending the text", "fen 8/8/8/8/8/8/8/K6k b",
         [](const Position& pos) {
             EXPECT_EQ(pos.sideToMove, BLACK);
             EXPECT_EQ(pos.keys.checkKey, ~(keyTable[keyIndex(A1, WHITE, KING)] ^
                                            keyTable[keyIndex(H1, BLACK, KING)]));
         }},
        {"a side letter followed by the moves", "fen 4k3/4p3/8/8/8/8/8/4K3 b moves e7e5",
         [](const Position& pos) {
             EXPECT_EQ(historyTexts(pos), (Texts{"e7e5"}));
             EXPECT_EQ(pos.sideToMove, WHITE);
         }},
        {"a bishop ending the placement is no side letter", "fen 4k3/8/8/8/8/8/8/4K2b w - - 0 1",
         [](const Position& pos) {
             // The b stands on h1 and belongs to the placement; the side comes from the w in the
             // next field.
             EXPECT_EQ(pos.sideToMove, WHITE);
             EXPECT_EQ(pos.board[H1].piece, BISHOP);
         }},
        {"a placement short by a square reads the side field",
         "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN b - - 0 1",
         [](const Position& pos) {
             // The last rank ends at g1, so the reader carries on past the blank and sets the b on
             // h1 as a black bishop. The same letter still makes Black the side to move, hence
             // three black bishops.
             EXPECT_EQ(pos.board[H1].piece, BISHOP);
             EXPECT_EQ(pos.board[H1].colour, BLACK);
             EXPECT_EQ(pos.sideToMove, BLACK);
             EXPECT_EQ(pos.pieceCount[BLACK][BISHOP], 3);
         }},
        {"a digit runs on into the next rank", "fen k8/7K/8/8/8/8/8/8 w - - 0 1",
         [](const Position& pos) {
             // Slashes do not realign the reader. After the king on a8, the 8 covers b8 to a7 and
             // the 7 covers b7 to h7, so the next piece lands on a6.
             EXPECT_EQ(pos.board[A6].piece, KING); // not h7
             EXPECT_EQ(pos.board[H7].piece, NO_PIECE);
         }},
        {"moves fill the history from slot 103 down", "startpos moves e2e4 e7e5",
         [](const Position& pos) {
             EXPECT_EQ(pos.sideToMove, WHITE);
             // The newest move is in slot 103 and older ones lie below it, so two moves leave slot
             // 101 empty.
             EXPECT_STREQ(moveToText(pos.moveStack[103].move).text, "e7e5");
             EXPECT_STREQ(moveToText(pos.moveStack[102].move).text, "e2e4");
             EXPECT_EQ(pos.moveStack[101].move, NO_MOVE);
             EXPECT_EQ(pos.board[0x44].piece, PAWN); // e5
         }},
        {"moves after a FEN", "fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7",
         [](const Position& pos) {
             EXPECT_EQ(historyTexts(pos), (Texts{"e2e4", "e8d7"}));
         }},
        {"rows are rebuilt in square order after the moves", "startpos moves e2e4 d7d5 e4d5 d8d5",
         [](const Position& pos) {
             // The e-pawn left e2 and was taken on d5, so 0x14 is missing and the other seven
             // stand in ascending order, whatever order the moves and captures left behind.
             EXPECT_EQ(std::vector<int>(pos.pieceList[WHITE][PAWN], pos.pieceList[WHITE][PAWN] + 7),
                       (std::vector<int>{0x10, 0x11, 0x12, 0x13, 0x15, 0x16, 0x17}));
         }},
        {"runs of blanks between the moves", "startpos moves   e2e4    e7e5",
         [](const Position& pos) {
             EXPECT_EQ(historyTexts(pos), (Texts{"e2e4", "e7e5"}));
         }},
        {"a promotion letter in upper case", "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8Q e8d7",
         [](const Position& pos) {
             // The letter is accepted in upper case, but the move is written back with a
             // lower-case q.
             EXPECT_EQ(historyTexts(pos), (Texts{"a7a8q", "e8d7"}));
             EXPECT_EQ(pos.board[0x70].piece, QUEEN);
         }},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Position pos = positionOf(c.text);
        c.check(pos);
        // Moves from the text go into the history, so stackTop is at the root slot however many
        // were played.
        EXPECT_EQ(pos.stackTop, &pos.moveStack[ROOT_SLOT]);
        EXPECT_EQ(checkPositionConsistency(pos), "");
    }
}

// Tells two kinds of bad token apart. One that does not have the form of a move, such as e2, i2i4
// or e9e8, is skipped and reading goes on. One that has the form but is not legal ends the list,
// and later tokens are dropped even if they would be legal: in "e2e4 e2e4 e7e5" the second e2e4
// stops the list, though e7e5 was playable.
TEST(PositionCommand, MoveTokensThatAreNotPlayed) {
    struct Case {
        const char* name;
        const char* text;
        Texts played;
    };
    const Case cases[] = {
        {"malformed tokens are skipped", "startpos moves e2 e2e4 i2i4 e9e8 e7e5", {"e2e4", "e7e5"}},
        {"an illegal move stops the list", "startpos moves e2e5 e7e5", {}},
        {"a move from an empty square", "startpos moves e2e4 e2e4 e7e5", {"e2e4"}},
        {"the other side's move", "startpos moves e7e5 e2e4", {}},
        {"castling through pieces", "startpos moves e1g1", {}},
        {"a promotion letter on a plain move", "startpos moves e2e4q e7e5", {}},
        {"a promotion without its letter",
         "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8 e8d7",
         {}},
        {"a promotion with its letter",
         "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q e8d7",
         {"a7a8q", "e8d7"}},
        {"moving into check", "fen 4k3/8/8/8/8/8/8/4K2r w - - 0 1 moves e1f1", {}},
        {"a king move onto its own piece", "startpos moves e1e2", {}},
    };
    for (const Case& c : cases) {
        const Position pos = positionOf(c.text);
        EXPECT_EQ(historyTexts(pos), c.played) << c.name;
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.name;
    }
}

// After 1.e4 d5 2.e5 f5: White may take on f6 en passant.
constexpr char EnPassantFen[] = "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";

// The field is turned into a history move, since f6 with White to move can only come from f7f5.
// This needs an enemy pawn beyond the square and both the square and the pawn's start square
// empty; otherwise the field is ignored and the set-up still succeeds. A pawn able to capture is
// not required.
TEST(PositionCommand, AnEnPassantFieldRecordsTheDoublePushThatExplainsIt) {
    struct Case {
        const char* name;
        std::string text;
        const char* push; // the move recorded as the last of the history; "" for none
    };
    const Case cases[] = {
        {"a black push, white to move", EnPassantFen, "f7f5"},
        {"a white push, black to move",
         "fen rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2", "d2d4"},
        {"no capturing pawn needed", "fen 4k3/8/8/8/P7/8/8/4K3 b - a3 0 1", "a2a4"},
        {"a FEN ending with the field",
         "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", "f7f5"},
        {"runs of blanks between the fields",
         "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR  w  KQkq  f6  0 3", "f7f5"},
        {"no field", "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", ""},
        {"the mover's own pawn beyond the square",
         "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3", ""},
        {"a white push named with white to move",
         "fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1", ""},
        {"the start square occupied", "fen 4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", ""},
        {"the square itself occupied", "fen 4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", ""},
        {"no pawn beyond the square", "fen 4k3/8/8/3bP3/8/8/8/4K3 w - d6 0 1", ""},
        {"an upper-case file", "fen 4k3/8/8/3pP3/8/8/8/4K3 w - D6 0 1", ""},
        {"more than a square", "fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6x 0 1", ""},
        {"a move in its place", "fen 4k3/8/8/3pP3/8/8/8/4K3 w moves e5d6", ""},
        {"the start position's text", "startpos", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position pos = positionOf(c.text);
        EXPECT_EQ(checkPositionConsistency(pos), "");
        // An empty push means that the field, if there is one, explains no move, so the newest
        // history slot must stay empty.
        if (c.push[0] == 0) {
            EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, NO_MOVE);
            continue;
        }
        EXPECT_EQ(historyTexts(pos), Texts{c.push});
        // The word the generator makes for a double push, and the key makeMove stores with it.
        const MoveStackEntry& top = pos.moveStack[HISTORY_TOP];
        // Two 7-bit squares fill the low 14 bits. Masking them off must leave the pawn code alone,
        // so a stray capture, promotion or en passant flag would fail here.
        EXPECT_EQ(top.move & ~0x3FFFu, static_cast<Move>(PAWN) << 14);
        EXPECT_EQ(top.checkKey, pos.keys.checkKey);
        // The push is the sole entry; nothing is invented for the moves before it.
        EXPECT_EQ(pos.moveStack[HISTORY_TOP - 1].move, NO_MOVE);
    }
    // The shown fault: the capture the field allows.
    Position pos = positionOf(EnPassantFen);
    EXPECT_TRUE(contains(legalMoveTexts(pos), "e5f6"));
}

TEST(PositionCommand, TheEnPassantCaptureAfterAFenIsPlayed) {
    Position pos = positionOf(std::string(EnPassantFen) + " moves e5f6 g8f6");
    // The reconstructed push counts as the oldest move, ahead of those in the list.
    EXPECT_EQ(historyTexts(pos), (Texts{"f7f5", "e5f6", "g8f6"}));
    // With g8f6 in slot 103, slot 102 holds e5f6, which must carry the en passant flag and not be
    // stored as a plain pawn move.
    EXPECT_EQ(pos.moveStack[102].move & MOVE_EN_PASSANT, MOVE_EN_PASSANT);

    pos = positionOf(std::string(EnPassantFen) + " moves e5f6");
    EXPECT_EQ(pos.sideToMove, BLACK);
    EXPECT_EQ(pos.board[0x55].piece, PAWN); // f6
    EXPECT_EQ(pos.board[0x55].colour, WHITE);
    // The captured pawn disappears from f5, not from f6 where the capturing pawn lands.
    EXPECT_EQ(pos.board[0x45].piece, NO_PIECE); // f5
    EXPECT_EQ(pos.board[0x44].piece, NO_PIECE); // e5
    EXPECT_EQ(pos.pieceCount[BLACK][PAWN], 7);
    EXPECT_EQ(pos.keys.checkKey, computeKeys(pos).checkKey);
    EXPECT_EQ(checkPositionConsistency(pos), "");
}

TEST(PositionCommand, ARecordedPushKeepsRightsAndLeavesTheWindowLikeAPlayedMove) {
    Position pos = positionOf("fen r3k2r/8/8/8/4pP2/8/8/R3K2R b KQkq f3 0 1");
    ASSERT_EQ(historyTexts(pos), Texts{"f2f4"});
    // The recorded f2f4 moves no king or rook, so both sides keep their rights: Black castles
    // either way here, and White still can after e8g8.
    EXPECT_EQ(generated(pos, generateCastling), (Texts{"e8g8", "e8c8"}));
    pos = positionOf("fen r3k2r/8/8/8/4pP2/8/8/R3K2R b KQkq f3 0 1 moves e8g8");
    EXPECT_EQ(generated(pos, generateCastling), (Texts{"e1g1", "e1c1"}));

    // 103 moves push the recorded push out of the window like any played move.
    Texts shuffle = {"d5f6", "d4f3", "f6d5", "f3d4"};
    Texts knights;
    std::string text = "fen r3k2r/8/8/3n4/3NpP2/8/8/R3K2R b KQkq f3 0 1 moves";
    // Black moves first and 103 is odd, so White is to move at the end and the castling moves
    // generated below are White's.
    for (size_t i = 0; i < 103; ++i) {
        knights.push_back(shuffle[i % 4]);
        text += " " + knights.back();
    }
    pos = positionOf(text);
    // The recorded push and 103 played moves make 104, one more than the history holds, so the
    // push is the one dropped.
    EXPECT_EQ(historyTexts(pos), knights);
    EXPECT_EQ(pos.castleGranted, CASTLE_ALL);
    EXPECT_EQ(generated(pos, generateCastling), (Texts{"e1g1", "e1c1"}));
    EXPECT_EQ(checkPositionConsistency(pos), "");
}

// A refused text must change nothing, not even part of the position. Two of the texts carry moves
// as well, to show that a bad placement is refused whatever follows it.
TEST(PositionCommand, RefusedFenReturnsFalseAndLeavesThePositionUntouched) {
    const char* const refused[] = {
        "fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "fen 4k3/8/8/8/8/8/8/8 w - - 0 1",
        "fen 4k3/8/8/8/8/8/8/K3K3 w - - 0 1",
        "fen 3kk3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2",
        // Nine queens and eight pawns: the queen row could need 17 slots.
        "fen QQQQQQQQ/Q7/PPPPPPPP/8/8/8/8/K6k w - - 0 1",
        "fen 4k3/pppppppp/8/8/8/8/nnnnnnnn/n6K w - - 0 1 moves e8d8",
        "fen 4k3/PPPPPPPP/PPPPPPPP/P7/8/8/8/K7 w - - 0 1",
    };
    for (const char* text : refused) {
        // The starting position has played moves and reduced castling rights, so a partial reset
        // of the history or the rights would be noticed.
        Position pos = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1 moves e1d1 e8d8");
        // A move into the search slots too, so that stackTop is not where a set-up puts it.
        pos.stackTop->move = legalMoveOf(pos, "a1a2");
        makeMove(pos, pos.stackTop);
        ++pos.stackTop;
        const Position before = pos;
        EXPECT_FALSE(setUpPosition(pos, text)) << text;
        EXPECT_TRUE(samePosition(pos, before)) << text;
    }
}

// A refusal says why; read strictly, a FEN must also be whole and sound, which "position" does
// not ask.
TEST(PositionCommand, ARefusalSaysWhy) {
    initBoardTables();
    // Kings and piece counts are checked in both readings; the strict one adds the number and form
    // of the fields, the shape of the placement, pawns on the end ranks and a check on the side
    // not to move. In "4K2r b" the rook on h1 attacks White's king with Black to move, which the
    // lenient reading accepts.
    const struct {
        const char* text;
        const char* lenient; // "" when the text is set up
        const char* strict;
    } cases[] = {
        {"fen 8/8/8/8/8/8/8/8 w - - 0 1", "0 white kings", "0 white kings"},
        {"fen 4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "2 white kings", "2 white kings"},
        {"fen QQQQQQQQ/Q7/PPPPPPPP/8/8/8/8/K6k w - - 0 1",
         "9 white queens and 8 pawns could exceed 16",
         "9 white queens and 8 pawns could exceed 16"},
        {"fen 4k3/PPPPPPPP/PPPPPPPP/P7/8/8/8/K7 w - - 0 1", "17 white pawns", "17 white pawns"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", ""},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2", "", ""},
        {"fen 4k3/8/8/8/8/8/8/4K3 w", "", "it has not 4 to 6 fields"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 7", "", "it has not 4 to 6 fields"},
        {"fen 4k3/8/8/8/8/8/4K3 w - - 0 1", "", "the placement has not 8 ranks of 8 squares"},
        {"fen 4k3/9/8/8/8/8/8/4K3 w - - 0 1", "", "'9' in the placement"},
        {"fen 4k3/7/8/8/8/8/8/4K3 w - - 0 1", "", "rank 7 has not 8 squares"},
        {"fen 4k3/8/8/8/8/8/8/4K3N w - - 0 1", "", "rank 1 has more than 8 squares"},
        {"fen P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "", "a pawn on the first or last rank"},
        {"fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", "", "the side to move is not w or b"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "", "the castling field \"KX\""},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - e4 0 1", "", "the en passant field \"e4\""},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - x 1", "", "the move counter \"x\""},
        {"fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1", "", "the side not to move is in check"},
        {"startpos moves e2e4", "", ""},
    };
    for (const auto& c : cases) {
        Position pos;
        EXPECT_EQ(setUpPosition(pos, c.text).refusal, c.lenient) << c.text;
        // The same position is used again for the strict reading, so its outcome must not depend
        // on what the first call left there.
        EXPECT_EQ(setUpPosition(pos, c.text, CastlingRules::Standard, FenReading::Strict).refusal,
                  c.strict)
            << c.text;
    }
}

TEST(PositionCommand, AnIllegalMoveStopsTheListAndIsNamed) {
    initBoardTables();
    Position pos;
    const SetupResult setup = setUpPosition(pos, "startpos moves e2e4 e7e5 e1e3 g1f3");
    // An illegal move is not a refusal: the set-up succeeds with the moves before it, here two,
    // which leaves White to move.
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup.stoppedAt, "e1e3");
    EXPECT_EQ(pos.sideToMove, WHITE);
    // A malformed token is skipped and the list runs to its end, so stoppedAt stays empty.
    EXPECT_EQ(setUpPosition(pos, "startpos moves e2e4 xyz e7e5").stoppedAt, "");
}

#ifdef MORVEK_SLOW_CHECKS
// The flag belongs to the caller, so it has to survive both a successful set-up and a refused one,
// whichever value it had.
TEST(PositionCommand, ASetUpKeepsThePositionsSlowChecksFlag) {
    initBoardTables();
    for (const bool flag : {true, false}) {
        Position pos;
        pos.slowChecks = flag;
        ASSERT_TRUE(setUpPosition(pos, "startpos moves e2e4"));
        EXPECT_EQ(pos.slowChecks, flag);
        ASSERT_FALSE(setUpPosition(pos, "fen 8/8/8/8/8/8/8/8 w - - 0 1"));
        EXPECT_EQ(pos.slowChecks, flag);
    }
}
#endif

// The accepted side of the limit of 16: a piece's count plus the pawns that could still promote to
// it. Eight queens and eight pawns make exactly 16, as do sixteen knights without pawns or sixteen
// pawns alone.
TEST(PositionCommand, FullRowsThatCannotOverflowAreAccepted) {
    struct Case {
        const char* text;
        PieceCode piece;
        int count;
    };
    const Case cases[] = {
        {"fen QQQQQQQQ/8/PPPPPPPP/8/8/8/8/K6k w - - 0 1", QUEEN, 8},
        {"fen 4k3/8/NNNNNNNN/NNNNNNNN/8/8/8/K7 w - - 0 1", KNIGHT, 16},
        {"fen k7/8/PPPPPPPP/PPPPPPPP/8/8/8/K7 w - - 0 1", PAWN, 16},
    };
    for (const Case& c : cases) {
        const Position pos = positionOf(c.text);
        EXPECT_EQ(pos.pieceCount[WHITE][c.piece], c.count) << c.text;
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.text;
    }
}

TEST(PositionCommand, AnArgumentLongerThanTheCommandSlotIsReadSafely) {
    std::string text = "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 ";
    // The run of x is one oversized token. It is malformed, so it is skipped, and the move before
    // it remains.
    text += std::string(MAX_LINE_BYTES + 100, 'x');
    const Position pos = positionOf(text);
    EXPECT_EQ(historyTexts(pos), Texts{"e1e2"});
    EXPECT_EQ(pos.pieceTotal, 2);
}

TEST(PositionCommand, TheHistoryKeepsTheLast103Moves) {
    std::string text = "startpos moves";
    Texts shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    Texts all;
    for (size_t i = 0; i < 104; ++i) all.push_back(shuffle[i % 4]);
    for (const std::string& m : all) text += " " + m;
    const Position pos = positionOf(text);
    // Slot 0 stays empty even with more moves than fit: the history is slots 1 to 103, and the
    // oldest of the 104 moves drops out.
    EXPECT_EQ(pos.moveStack[0].move, NO_MOVE);
    EXPECT_EQ(historyTexts(pos), Texts(all.begin() + 1, all.end()));
}

TEST(PositionCommand, CastlingRightsThatLeaveTheHistoryWindowStayLost) {
    // 108 moves: the four king moves at the start fall out of the 103-move window.
    Texts shuffle = {"d4f3", "d5f6", "f3d4", "f6d5"};
    std::string knights;
    // 104 knight moves are 26 full rounds, so the board and the side to move end as they began,
    // and the cases differ in their castling rights alone.
    for (size_t i = 0; i < 104; ++i) knights += " " + shuffle[i % 4];
    const char* board = "fen r3k2r/8/8/3n4/3N4/8/8/R3K2R w KQkq - 0 1 moves";
    struct Case {
        const char* name;
        std::string text;
        int granted;
        Texts castling;
    };
    // The rook case loses one right on each side: h1h2 costs White the short one and a8a7 costs
    // Black the long one, although both rooks return. White is to move, so e1c1 is the one
    // castling move generated.
    const Case cases[] = {
        {"kings moved", std::string(board) + " e1f1 e8f8 f1e1 f8e8" + knights, 0, {}},
        {"a rook moved",
         std::string(board) + " h1h2 a8a7 h2h1 a7a8" + knights,
         CASTLE_WHITE_LONG | CASTLE_BLACK_SHORT,
         {"e1c1"}},
        {"nothing moved", std::string(board) + knights, CASTLE_ALL, {"e1g1", "e1c1"}},
    };
    for (const Case& c : cases) {
        const Position pos = positionOf(c.text);
        // Proves that the early king and rook moves are gone from the history. Of 108 moves the
        // first five drop out, so the lost rights can no longer be found there and must be held in
        // castleGranted.
        ASSERT_EQ(historyTexts(pos).size(), 103u) << c.name;
        EXPECT_EQ(pos.castleGranted, c.granted) << c.name;
        EXPECT_EQ(generated(pos, generateCastling), c.castling) << c.name;
    }
}

} // namespace
