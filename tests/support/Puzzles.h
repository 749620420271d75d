#pragma once
// Puzzles for the solver's tests and benchmarks, as 81 digits row by row
// (0 = empty), and the board they make.
#include "game/Board.h"

#include <initializer_list>
#include <string_view>

namespace tovik::test {

// The board of an 81-digit text; the text runs row by row, the board is
// indexed [column, row].
inline TBoard BoardFromText(std::string_view text)
{
    TBoard b;
    for (int i = 0; i < 81 && i < static_cast<int>(text.size()); ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        b(i % 9 + 1, i / 9 + 1).Value = (ch >= '1' && ch <= '9') ? ch - '0' : 0;
    }
    return b;
}

inline std::string BoardText(const TBoard& b)
{
    std::string s;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            s.push_back(static_cast<char>('0' + b(c, r).Value));
    return s;
}

// Loads a puzzle the way the loaders do: board and givens, then a new game.
inline void LoadPuzzle(TGame& g, std::string_view text)
{
    g.board = BoardFromText(text);
    g.origboard = g.board;
    g.StartGame();
}

// A valid full grid for tests that need a solved board: row r holds 1..9
// shifted by 3(r-1) + (r-1)/3. Solution(c, r) is the digit of [c, r].
inline int Solution(int c, int r)
{
    return ((r - 1) * 3 + (r - 1) / 3 + (c - 1)) % 9 + 1;
}

// The board of Solution with the given cells emptied.
struct CellAt {
    int c;
    int r;
};
inline TBoard SolutionWithout(std::initializer_list<CellAt> emptied = {})
{
    TBoard b;
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r)
            b(c, r).Value = Solution(c, r);
    for (const CellAt& p : emptied)
        b(p.c, p.r).Value = 0;
    return b;
}

struct NamedPuzzle {
    const char* name;
    const char* puzzle;
    const char* solution;
};

// The sample every Sudoku text starts with: 30 givens, singles solve it.
inline constexpr NamedPuzzle kSample{
    "sample", "530070000600195000098000060800060003400803001700020006060000280000419005000080079",
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179"};

// Singles are enough for this one.
inline constexpr NamedPuzzle kEasy{
    "easy", "003020600900305001001806400008102900700000008006708200002609500800203009005010300",
    "483921657967345821251876493548132976729564138136798245372689514814253769695417382"};

// Well-known very hard puzzles, each with one solution.
inline constexpr NamedPuzzle kHardest[] = {
    {"inkala", "800000000003600000070090200050007000000045700000100030001000068008500010090000400",
     "812753649943682175675491283154237896369845721287169534521974368438526917796318452"},
    {"escargot", "100007090030020008009600500005300900010080002600004000300000010040000007007000300",
     "162857493534129678789643521475312986913586742628794135356478219241935867897261354"},
    {"easter", "100000002090400050006000700050903000000070000000850040700000600030009080002000001",
     "174385962293467158586192734451923876928674315367851249719548623635219487842736591"},
    {"golden", "000000039000001005003050800008090006070002000100400000009080050020000600400700000",
     "751846239892371465643259871238197546974562318165438927319684752527913684486725193"},
    {"platinum", "000000012000000003002300400001800005060070800000009000008500000900040500470006000",
     "839465712146782953752391486391824675564173829287659341628537194913248567475916238"},
};

} // namespace tovik::test
