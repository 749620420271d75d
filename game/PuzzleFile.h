#pragma once
// The puzzle file: 9 lines of 9 fields separated by ";", one digit per field,
// "0" for an empty cell. Line r is board row r, field c is column c. Plain
// C++: bytes in, digits out; the window shows the reports.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

// A file could not be opened, read or written; the text says why.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Digits of a board, indexed [column 1..9][row 1..9]; index 0 is never used.
using TDigitGrid = std::array<std::array<int, 10>, 10>;

// Empties list and fills it with the fields of text. Fields are separated by
// separator and by runs of blanks and control characters; a field may be
// quoted with '"' ("" inside stands for one quote); a separator as the very
// last character adds a last, empty field.
void SplitDelimited(char separator, std::string_view text, std::vector<std::string>& list);

// True when text is exactly one character from "0" to "9".
bool IsDigitString(std::string_view text);

// The first check a file fails, in the order the checks run.
enum class TPuzzleFileCheck {
    Accepted,
    LineCount,   // not exactly 9 lines (also: far too long to be a puzzle file)
    ColumnCount, // the longest line has not exactly 9 fields
    NotDigits,   // some cell is not one digit
};

struct TPuzzleFileContent {
    TPuzzleFileCheck check = TPuzzleFileCheck::LineCount;
    int lines = 0;     // lines read
    int maxFields = 0; // fields of the longest line
    TDigitGrid digits{}; // only when accepted
};

// No valid puzzle file comes near this size; reading stops one byte past it,
// so a huge or endless file costs no more than a small one.
inline constexpr std::size_t kPuzzleFileMaxBytes = 64 * 1024;

// Checks the bytes of a file (8-bit characters; lines end with a line feed,
// carriage returns are dropped, a final line end starts no further line).
// truncated: the file holds more than these bytes.
TPuzzleFileContent ParsePuzzleText(std::string_view bytes, bool truncated = false);

// Reads at most kPuzzleFileMaxBytes + 1 bytes of the file and checks them.
// Raises EInOutError when the file cannot be opened or read.
TPuzzleFileContent ReadPuzzleFile(const std::string& path);

// The written form: 9 lines of 9 digits joined by ";", each line ending in
// carriage return and line feed; plain ASCII. Values outside 0..9 write "0".
std::string PuzzleFileText(const TDigitGrid& digits);

// Creates or replaces the file with PuzzleFileText. Raises EInOutError.
void WritePuzzleFile(const std::string& path, const TDigitGrid& digits);

// The save name: ".csv" is appended unless the file name (after the last
// "/") ends in exactly ".csv" from its last dot.
std::string PuzzleFileSaveName(const std::string& path);

} // namespace tovik
