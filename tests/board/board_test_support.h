// Set-ups and comparisons shared by the board tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"

// The position the text after "position" describes, with the board tables built.
inline Position positionOf(const std::string& text) {
    initBoardTables();
    Position pos;
    // A refused text marks the test as failed but does not stop it; the caller still receives a
    // position and runs on with it.
    EXPECT_TRUE(setUpPosition(pos, text.c_str())) << "refused: " << text;
    return pos;
}

inline std::vector<std::string> textsOf(const MoveList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) texts.emplace_back(moveToText(list.moves[i]).text);
    return texts;
}

// Cuts at blanks only, and a run of blanks gives no empty words: "e2e4  e7e5" yields two. Empty
// text yields none.
inline std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

template <class Generator>
std::vector<std::string> generated(const Position& pos, Generator generator) {
    // The count is cleared here, so a generator that only appends starts from an empty list. Texts
    // come back in the order of generation, so callers that do not care about order must sort or
    // search.
    MoveList list;
    list.count = 0;
    generator(pos, list);
    return textsOf(list);
}

inline std::vector<std::string> legalMoveTexts(Position& pos) {
    MoveList list;
    generateLegalMoves(pos, list);
    return textsOf(list);
}

// The legal move of the position with that text, or NO_MOVE.
inline Move legalMoveOf(Position& pos, const std::string& moveText) {
    MoveList list;
    generateLegalMoves(pos, list);
    for (int i = 0; i < list.count; ++i)
        if (moveText == moveToText(list.moves[i]).text) return list.moves[i];
    return NO_MOVE;
}

inline bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The game history from the oldest remembered move to the newest, as text.
inline std::vector<std::string> historyTexts(const Position& pos) {
    std::vector<std::string> texts;
    // The newest move sits at HISTORY_TOP and older ones below it. The scan goes down to the first
    // entry with a NO_MOVE bit, or to -1 when there is none, so bottom ends one below the oldest
    // move. If HISTORY_TOP itself holds no move, the result is empty.
    int bottom = HISTORY_TOP;
    while (bottom >= 0 && !(pos.moveStack[bottom].move & NO_MOVE)) --bottom;
    for (int i = bottom + 1; i <= HISTORY_TOP; ++i)
        texts.emplace_back(moveToText(pos.moveStack[i].move).text);
    return texts;
}

// What a move and its take-back must restore. Rows are kept as sorted sets of squares, since
// taking a capture back may reorder them; empty cells are compared by their piece byte only.
struct Snapshot {
    int pieces[128];
    int colours[128];
    int sideToMove;
    std::vector<int> rows[2][8];
    int pieceCount[2][8];
    int pieceTotal;
    int nonPawnMaterial;
    uint32_t rankFiles[2][8][8];
    uint32_t indexKey;
    uint32_t checkKey;

    static Snapshot take(const Position& pos) {
        Snapshot s{};
        for (int q = 0; q < 128; ++q) {
            s.pieces[q] = pos.board[q].piece;
            // An empty cell gets -1 whatever its colour byte holds, so a stale colour left there
            // makes no difference.
            s.colours[q] = pos.board[q].piece ? pos.board[q].colour : -1;
        }
        s.sideToMove = pos.sideToMove;
        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < 8; ++p) {
                s.pieceCount[c][p] = pos.pieceCount[c][p];
                // A damaged count cannot make the copy run outside the row of 16. The unclamped
                // count is stored above, so the damage still shows in the comparison.
                int n = std::clamp(pos.pieceCount[c][p], 0, 16);
                s.rows[c][p].assign(pos.pieceList[c][p], pos.pieceList[c][p] + n);
                std::sort(s.rows[c][p].begin(), s.rows[c][p].end());
                // The leading :: is needed: inside the struct the plain name means the member
                // array, not the function.
                for (int r = 0; r < 8; ++r) s.rankFiles[c][p][r] = ::rankFiles(pos, c, p, r);
            }
        s.pieceTotal = pos.pieceTotal;
        s.nonPawnMaterial = pos.nonPawnMaterial;
        s.indexKey = pos.keys.indexKey;
        s.checkKey = pos.keys.checkKey;
        return s;
    }

    bool operator==(const Snapshot& o) const {
        for (int q = 0; q < 128; ++q)
            if (pieces[q] != o.pieces[q] || colours[q] != o.colours[q]) return false;
        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < 8; ++p) {
                if (rows[c][p] != o.rows[c][p] || pieceCount[c][p] != o.pieceCount[c][p])
                    return false;
                for (int r = 0; r < 8; ++r)
                    if (rankFiles[c][p][r] != o.rankFiles[c][p][r]) return false;
            }
        return sideToMove == o.sideToMove && pieceTotal == o.pieceTotal &&
               nonPawnMaterial == o.nonPawnMaterial && indexKey == o.indexKey &&
               checkKey == o.checkKey;
    }
};

// The slot stackTop names, as an index into the position's own move stack.
inline long stackSlot(const Position& pos) {
    // Two positions each have a stack of their own, so their stackTop pointers differ even when
    // they name the same slot; the index can be compared.
    return static_cast<long>(pos.stackTop - pos.moveStack);
}

// Everything of the position, history, rights and stack slot included, for "left untouched"
// checks.
inline bool samePosition(const Position& a, const Position& b) {
    // Stricter than Snapshot: it takes in all 256 cells, and below it the order of the piece
    // lists, the move stack and castleGranted. Colours still count only where a piece stands.
    for (int q = 0; q < 256; ++q)
        if (a.board[q].piece != b.board[q].piece ||
            (a.board[q].piece && a.board[q].colour != b.board[q].colour))
            return false;
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 8; ++p) {
            if (a.pieceCount[c][p] != b.pieceCount[c][p]) return false;
            // Only entries below the count are compared; what is left over behind them has no
            // meaning.
            for (int i = 0; i < a.pieceCount[c][p]; ++i)
                if (a.pieceList[c][p][i] != b.pieceList[c][p][i]) return false;
            if (a.pieceSets[c][p] != b.pieceSets[c][p]) return false;
        }
    // Every slot counts, those from stackTop upwards included. A move tried and taken back can
    // leave its code in its slot, so a position restored by unmakeMove may still differ here;
    // Snapshot is the comparison for that case.
    for (int i = 0; i < MOVE_STACK_SLOTS; ++i)
        if (a.moveStack[i].move != b.moveStack[i].move ||
            a.moveStack[i].checkKey != b.moveStack[i].checkKey)
            return false;
    return a.sideToMove == b.sideToMove && a.pieceTotal == b.pieceTotal &&
           a.nonPawnMaterial == b.nonPawnMaterial && a.occupied == b.occupied &&
           a.keys.indexKey == b.keys.indexKey && a.keys.checkKey == b.keys.checkKey &&
           a.castleGranted == b.castleGranted && stackSlot(a) == stackSlot(b);
}
