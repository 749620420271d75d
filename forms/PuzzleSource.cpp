/*
 * Turns a box code and an entry into a table name, that puzzle's solve record and its board.
 * ChooseTable sets the name on the level's table and LoadBoard later reads whatever table that
 * name denotes, so the choice must come first; Lookup needs only the returned name and the sets
 * table. A missing level table raises in ChooseTable, while a failed read comes back as
 * LoadBoard's result.
 */
#include "forms/PuzzleSource.h"

#include "game/PuzzleTable.h"
#include "platform/DbComponents.h"
#include "platform/Exceptions.h"
#include "platform/StrToInt.h"

#include <vector>

namespace tovik {

namespace {

// The message each level shows when its database or table is missing.
constexpr TMsg kMissingMessages[kLevelCount] = {msgEasyFileMissing, msgMediumFileMissing, msgHardFileMissing,
                                                msgEvilFileMissing};

// A cell's text as the board digit it stands for. Only 0..9 reach the board.
int CellValue(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int v = StrToInt(text);
    if (v < 0 || v > 9)
        throw EConvertError(QStringLiteral("'%1' is not a board digit").arg(text));
    return v;
}

} // namespace

const char* TPuzzleBox::LevelWord() const
{
    // Indexed by the level itself, 1..4, unlike kMissingMessages, which has Easy at 0.
    return kLevelWords[PuzzleLevel];
}

QString TPuzzleBox::Name() const
{
    return QStringLiteral("cb") + QLatin1String(LevelWord()) + QString::number(position);
}

TPuzzleBox PuzzleBox(int boxCode)
{
    TPuzzleBox b;
    b.boxCode = boxCode;
    // Code 14 gives level 13 / 6 + 1 = 3, position 13 % 6 + 1 = 2 and BoxBase 5000, so its entries
    // 1..5000 name puzzles 5001..10000.
    b.PuzzleLevel = (boxCode - 1) / kBoxesPerLevel + 1;
    b.position = (boxCode - 1) % kBoxesPerLevel + 1;
    b.BoxBase = (b.position - 1) * kEntriesPerBox;
    b.missingMessage = kMissingMessages[b.PuzzleLevel - 1];
    return b;
}

TPuzzleSource::TPuzzleSource(TDbTable* sets, const std::array<TLevelTable*, kLevelCount>& levels)
    : sets_(sets)
    , levels_(levels)
{
}

QString TPuzzleSource::ChooseTable(const TPuzzleBox& box, int entry)
{
    TLevelTable* table = levels_[static_cast<std::size_t>(box.PuzzleLevel - 1)];
    if (!table)
        throw EDatabaseError(QStringLiteral("The data module is missing."));
    // Entry 0 asks for puzzle 0 in every box, without BoxBase.
    if (entry >= 0 && entry <= kEntriesPerBox)
        table->SetTableName(
            QString::fromStdString(PuzzleTableName(box.PuzzleLevel, entry == 0 ? 0 : box.BoxBase + entry)));
    return table->TableName();
}

TPuzzleRecord TPuzzleSource::Lookup(const QString& tableName) const
{
    TPuzzleRecord r;
    // Locate also moves sets_ to the row it finds, and the field reads below depend on that
    // position.
    if (tableName.isEmpty() || !sets_ || !sets_->Locate(QStringLiteral("ATable"), tableName))
        return r;
    r.found = true;
    r.puzID = TDbField(sets_, 0).AsInteger();
    r.time = sets_->FieldByName(QStringLiteral("ATime")).AsString();
    // A row with both flags set counts as the player's.
    if (sets_->FieldByName(QStringLiteral("isUser")).AsBoolean())
        r.solvedBy = TSolvedBy::Player;
    else if (sets_->FieldByName(QStringLiteral("isPC")).AsBoolean())
        r.solvedBy = TSolvedBy::Computer;
    return r;
}

TBoardLoad TPuzzleSource::LoadBoard(int level, TBoard& board)
{
    TLevelTable* table = levels_[static_cast<std::size_t>(level - 1)];
    TBoardLoad result;
    try {
        struct CloseTable {
            // Made before Open, so the table is closed after a failed open too, and before the
            // catch block runs.
            TLevelTable* t;
            ~CloseTable() { t->Close(); }
        } closer{table};
        table->Open();
        if (!table->Eof() && table->FieldCount() < 9)
            throw EDatabaseError(QStringLiteral("%1: the table has fewer than nine fields").arg(table->TableName()));
        // The texts of the table, [row][column], "0" already made empty.
        std::vector<std::array<QString, 9>> rows;
        // All texts are fetched before the board is touched, so a read error leaves it unchanged.
        // A table without records still loads, as 81 empty cells.
        while (!table->Eof()) {
            auto& cells = rows.emplace_back();
            for (int c = 0; c < 9; ++c) {
                const QString text = table->Fields(c).AsString();
                cells[static_cast<std::size_t>(c)] = text == QLatin1String("0") ? QString() : text;
            }
            table->Next();
        }
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r) {
                // The board takes the column first, the rows the row first. Cells convert column
                // by column: a bad text in column 3 leaves columns 1 and 2 already replaced.
                const QString text = r <= static_cast<int>(rows.size())
                    ? rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]
                    : QString();
                board(c, r).Value = CellValue(text);
            }
        result.loaded = true;
    } catch (const Exception& e) {
        result.error = e.Message();
    }
    return result;
}

} // namespace tovik
