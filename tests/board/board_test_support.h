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

// A fresh process state with the position the text after "position" describes.
inline void setUp(const std::string& text) {
    initBoardTables();
    resetPosition();
    handlePosition(text.c_str());
    position.stackTop = &position.moveStack[ROOT_SLOT];
}

inline std::vector<std::string> textsOf(const MoveList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) texts.emplace_back(moveToText(list.moves[i]));
    return texts;
}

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

template <class Generator> std::vector<std::string> generated(Generator generator) {
    MoveList list;
    list.count = 0;
    generator(list);
    return textsOf(list);
}

inline std::vector<std::string> legalMoveTexts() {
    MoveList list;
    generateLegalMoves(list);
    return textsOf(list);
}

// The legal move of the set-up position with that text, or NO_MOVE.
inline Move legalMoveOf(const std::string& moveText) {
    MoveList list;
    generateLegalMoves(list);
    for (int i = 0; i < list.count; ++i)
        if (moveToText(list.moves[i]) == moveText) return list.moves[i];
    return NO_MOVE;
}

inline bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The game history from the oldest remembered move to the newest, as text.
inline std::vector<std::string> historyTexts() {
    std::vector<std::string> texts;
    int bottom = HISTORY_TOP;
    while (bottom >= 0 && !(position.moveStack[bottom].move & NO_MOVE)) --bottom;
    for (int i = bottom + 1; i <= HISTORY_TOP; ++i)
        texts.emplace_back(moveToText(position.moveStack[i].move));
    return texts;
}

// What a move and its take-back must restore. Rows are kept as sorted sets of squares, since
// taking a capture back may reorder them; empty cells are compared by their piece byte only.
struct Snapshot {
    int pieces[128];
    int colours[128];
    int sideToMove;
    int otherSide;
    std::vector<int> rows[2][8];
    int pieceCount[2][8];
    int pieceTotal;
    int nonPawnMaterial;
    int fileMask[2][8][8];
    uint32_t indexKey;
    uint32_t checkKey;

    static Snapshot take() {
        Snapshot s{};
        for (int q = 0; q < 128; ++q) {
            s.pieces[q] = position.board[q].piece;
            s.colours[q] = position.board[q].piece ? position.board[q].colour : -1;
        }
        s.sideToMove = position.sideToMove;
        s.otherSide = position.otherSide;
        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < 8; ++p) {
                s.pieceCount[c][p] = position.pieceCount[c][p];
                int n = std::clamp(position.pieceCount[c][p], 0, 16);
                s.rows[c][p].assign(position.pieceList[c][p], position.pieceList[c][p] + n);
                std::sort(s.rows[c][p].begin(), s.rows[c][p].end());
                for (int r = 0; r < 8; ++r) s.fileMask[c][p][r] = ::fileMask(c, p, r);
            }
        s.pieceTotal = position.pieceTotal;
        s.nonPawnMaterial = position.nonPawnMaterial;
        s.indexKey = position.keys.indexKey;
        s.checkKey = position.keys.checkKey;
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
                    if (fileMask[c][p][r] != o.fileMask[c][p][r]) return false;
            }
        return sideToMove == o.sideToMove && otherSide == o.otherSide &&
               pieceTotal == o.pieceTotal && nonPawnMaterial == o.nonPawnMaterial &&
               indexKey == o.indexKey && checkKey == o.checkKey;
    }
};

// Everything of the position, history and rights included, for "left untouched" checks.
inline bool samePosition(const Position& a, const Position& b) {
    for (int q = 0; q < 256; ++q)
        if (a.board[q].piece != b.board[q].piece ||
            (a.board[q].piece && a.board[q].colour != b.board[q].colour))
            return false;
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 8; ++p) {
            if (a.pieceCount[c][p] != b.pieceCount[c][p]) return false;
            for (int i = 0; i < a.pieceCount[c][p]; ++i)
                if (a.pieceList[c][p][i] != b.pieceList[c][p][i]) return false;
            if (a.pieceSets[c][p] != b.pieceSets[c][p]) return false;
        }
    for (int i = 0; i < MOVE_STACK_SLOTS; ++i)
        if (a.moveStack[i].move != b.moveStack[i].move ||
            a.moveStack[i].checkKey != b.moveStack[i].checkKey)
            return false;
    return a.sideToMove == b.sideToMove && a.otherSide == b.otherSide &&
           a.pieceTotal == b.pieceTotal && a.nonPawnMaterial == b.nonPawnMaterial &&
           a.keys.indexKey == b.keys.indexKey && a.keys.checkKey == b.keys.checkKey &&
           a.castleGranted == b.castleGranted;
}
