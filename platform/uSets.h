#pragma once
#include <QString>

// The settings file @/Tovik.dat (section General): eleven keys kept between
// runs. The main window applies them when it is created and hands them back
// when it is destroyed; nothing here knows the window.
namespace tovik {

struct TSettings {
    int Left = 0;            // window position
    int Top = 0;
    int CB = 0;              // last used puzzle box, 1..24
    int Index = 0;           // entry of that box
    QString Help;            // help file of the active language
    bool TipDay = false;     // tip of the day at start
    bool TaskDialog = false; // "do not ask again" ticked on the save question
    bool Sugest = false;     // the three option switches
    bool Numeric = false;
    bool Sounds = false;
    int ActiveLang = 1;      // interface language 1..12
};

// The defaults of a first start; the help file only when the default one is
// present (otherwise it stays as it is). Writes nothing.
void ResetSettings(TSettings& s);
// Reads the file over s: a missing flag reads as on, any other missing key
// keeps the value s has. When the file is missing, s becomes the defaults
// and false is returned; the caller writes them once they are applied.
bool LoadSettings(TSettings& s);
// Writes all eleven keys; raises EIniFileError when the file cannot be written.
void SaveSettings(const TSettings& s);

QString SettingsFilePath();
// The executable's folder + the Portuguese help file.
QString DefaultHelpFile();

} // namespace tovik
