/*
 * Answers with the file version compiled in from the build configuration, unless an override for
 * the whole process has been set.
 */
#include "platform/ExeInfo.h"

#include "BuildConfig.h"

namespace tovik {

namespace {
std::optional<QString>& versionOverride()
{
    // Built on first use and shared by all instances, as it belongs to none of them.
    static std::optional<QString> v;
    return v;
}
} // namespace

TExeInfo::TExeInfo(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ExeInfo"));
}

QString TExeInfo::FileVersion() const
{
    if (versionOverride())
        return *versionOverride();
    return QStringLiteral(TOVIK_FILE_VERSION);
}

void TExeInfo::SetFileVersionForTesting(std::optional<QString> version)
{
    versionOverride() = std::move(version);
}

} // namespace tovik
