#include "platform/uSets.h"

#include "files/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/Languages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tovik {

namespace {
const QString kGeneral = QStringLiteral("General");
} // namespace

QString SettingsFilePath()
{
    return WorkFolder() + QStringLiteral("/Tovik.dat");
}

QString DefaultHelpFile()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + HelpFileOf(1);
}

void ResetSettings(TSettings& s)
{
    s.Left = 5;
    s.Top = 5;
    s.CB = 1;
    s.Index = 1;
    if (QFileInfo::exists(DefaultHelpFile()))
        s.Help = DefaultHelpFile();
    s.TipDay = true;
    s.TaskDialog = false;
    s.Sugest = false;
    s.Numeric = false;
    s.Sounds = true;
    s.ActiveLang = 1;
}

bool LoadSettings(TSettings& s)
{
    if (!QFileInfo::exists(SettingsFilePath())) {
        ResetSettings(s);
        return false;
    }
    const TIniFile ini(SettingsFilePath());
    s.Left = ini.ReadInteger(kGeneral, QStringLiteral("Left"), s.Left);
    s.Top = ini.ReadInteger(kGeneral, QStringLiteral("Top"), s.Top);
    s.CB = ini.ReadInteger(kGeneral, QStringLiteral("CB"), s.CB);
    s.Index = ini.ReadInteger(kGeneral, QStringLiteral("Index"), s.Index);
    s.Help = ini.ReadString(kGeneral, QStringLiteral("Help"), s.Help);

    // 1 is on, any other number off; missing or not a number reads 1.
    const auto flag = [&ini](const char* key) { return ini.ReadInteger(kGeneral, QLatin1String(key), 1) == 1; };
    s.TipDay = flag("TipDay");
    s.TaskDialog = flag("TaskDialog");
    s.Sugest = flag("Sugest");
    s.Numeric = flag("Numeric");
    s.Sounds = flag("Sounds");

    if (s.Help.isEmpty())
        s.Help = DefaultHelpFile();
    s.ActiveLang = ini.ReadInteger(kGeneral, QStringLiteral("ActiveLang"), s.ActiveLang);
    return true;
}

void SaveSettings(const TSettings& s)
{
    TIniFile ini(SettingsFilePath());
    ini.WriteInteger(kGeneral, QStringLiteral("Left"), s.Left);
    ini.WriteInteger(kGeneral, QStringLiteral("Top"), s.Top);
    ini.WriteInteger(kGeneral, QStringLiteral("CB"), s.CB);
    ini.WriteInteger(kGeneral, QStringLiteral("Index"), s.Index);
    ini.WriteString(kGeneral, QStringLiteral("Help"), s.Help);
    const auto flag = [&ini](const char* key, bool on) { ini.WriteInteger(kGeneral, QLatin1String(key), on ? 1 : 0); };
    flag("TipDay", s.TipDay);
    flag("TaskDialog", s.TaskDialog);
    flag("Sugest", s.Sugest);
    flag("Numeric", s.Numeric);
    flag("Sounds", s.Sounds);
    ini.WriteInteger(kGeneral, QStringLiteral("ActiveLang"), s.ActiveLang);
}

} // namespace tovik
