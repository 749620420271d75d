/*
 * Fills the work folder with databases and any given settings first, then makes the scripted
 * dialogs, and the data module last, so that it starts on finished files.
 */
#include "BenchData.h"

#include "DbFixtures.h"
#include "files/DataFolder.h"
#include "platform/uSets.h"

#include <QDir>
#include <QFile>

namespace tovik::test {

ShippedData::ShippedData(const QByteArray& settings)
{
    const QString work = WorkFolder();
    QDir().mkpath(work);
    CreateAllDatabases(work, kTablesPerLevel);
    if (!settings.isEmpty()) {
        QFile ini(SettingsFilePath());
        ini.open(QIODevice::WriteOnly);
        ini.write(settings);
    }
    dialogs = std::make_unique<ScriptedDialogs>();
    dm = std::make_unique<TdlgDM>();
}

} // namespace tovik::test
