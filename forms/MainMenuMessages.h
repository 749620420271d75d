#pragma once
// The main window's message table (StrList.Items in TdlgMainMenu.tsv), by
// what each entry says. The table's order is the stored one: an entry is
// only ever added at the end. tovik-langcheck checks the table against
// these names.

namespace tovik {

enum TMsg : int {
    msgVersion,              // "Version"
    msgError,                // "Error": title of errors
    msgAttention,            // "Attention"
    msgInformation,          // "Information"
    msgConfirmation,         // "Confirmation"
    msgNumber,               // "Number" (of a puzzle)
    msgCannotAccessFile,     // "Can not access the file."
    msgOpenFileTitle,        // "Open file..."
    msgSaveFileTitle,        // "Save the puzzle as..."
    msgOpenFileFilter,       // "CSV files|*.csv|TXT files (*.txt)|*.txt"
    msgSaveFileFilter,       // "CSV files|*.csv"
    msgFileSaved,            // "File saved successfully."
    msgTheFile,              // "The file"
    msgNotNineColumns,       // "does not have 9 columns (separated by '' ; '')."
    msgNotJustNumbers,       // "does not have just numbers."
    msgNotNineLines,         // "does not have 9 digits per line (separated by '' ; '')."
    msgCannotBeLoaded,       // "It can not be loaded!"
    msgSolverWillTry,        // "The program will try to find the solution."
    msgAreYouSure,           // "Are you sure?"
    msgComputerSolvedIn,     // "The program solved the puzzle in"
    msgSaveSolution,         // "Do you want to save the solution?"
    msgNoSolutionFound,      // "No solution found."
    msgCauseCanBe,           // "The cause can be:"
    msgCauseDefinition,      // "(1) puzzle definition error;"
    msgCauseUnsolvable,      // "(2) an unsolvable puzzle."
    msgCongratulations,      // "Congratulations!!"
    msgYouSolvedIn,          // "You solved the puzzle in"
    msgUserPlaced,           // "User placed %d at column %d, row %d."
    msgUserRemoved,          // "User removed value at column %d, row %d."
    msgUndoPlacing,          // "Undo placing %d at column %d, row %d."
    msgRedoPlacing,          // "Redo placing %d at column %d, row %d."
    msgDeadEndMove,          // "Move is legal but will likely lead to a dead end."
    msgApplyAnyway,          // "Apply it anyway?"
    msgInterrupted,          // "The process was interrupted by the user."
    msgNewVersion,           // "A new version is available."
    msgUpdateNow,            // "Update now?"
    msgProgramUpdate,        // "Program Update"
    msgNoNewVersion,         // "There is no new version."
    msgUpToDate,             // "The program is up to date."
    msgSwitchOn,             // "Connected": label of a switch that is on
    msgSwitchOff,            // "Disconnected"
    msgSetsFileMissing,      // "The file '' Sets.dll '' is missing from the computer."
    msgEasyFileMissing,      // ... Easy.dll ...
    msgEvilFileMissing,      // ... Evil.dll ...
    msgHardFileMissing,      // ... Hard.dll ...
    msgMediumFileMissing,    // ... Medium.dll ...
    msgCannotPrintPdf,       // "You cannot print in PDF format."
    msgPrintAsBmp,           // "Want to print in BMP format?"
    msgSolvedByPlayer,       // "Solved by the player"
    msgSolvedByComputer,     // "Solved by the computer"
    msgNotSolved,            // "Not solved"
    msgPlayer,               // "Player"
    msgPlayerNamePrompt,     // "Player name (max length: 30)"
    msgNameAdded,            // "Your name has been added to the program."
    msgPoints,               // "Points"
    msgDoNotShowAgain,       // "Do not show this box again"
    msgHelpFileMissing,      // "The help file is missing."
    msgContactAuthor,        // "Contact the author to restore the missing file."
    msgPuzzle,               // "Puzzle:"
    msgFilled,               // "Filled"
    msgMissing,              // "Missing"
    msgChangeName,           // "Are you sure you want to change the name?"
    msgLanguageChange,       // "Language change"
    msgWillRestart,          // "The program will be restarted."
    msgChangesMayBeLost,     // "Some puzzle changes may be lost."
    msgContinue,             // "Do you wish to continue?"
    msgCount                 // the number of entries
};

// The entries the window fills in, with the number of "%d" each holds in
// every language.
struct TMsgFormat {
    TMsg msg;
    int numbers;
};
inline constexpr TMsgFormat kMsgFormats[] = {
    {msgUserPlaced, 3},
    {msgUserRemoved, 2},
    {msgUndoPlacing, 3},
    {msgRedoPlacing, 3},
};

} // namespace tovik
