#include "platform/RichTextResource.h"

#include "files/RegularFile.h"
#include "platform/Languages.h"

#include <QFile>


namespace tovik {

namespace {

std::optional<QString>& folderOverride()
{
    static std::optional<QString> folder;
    return folder;
}

} // namespace

QString LanguageSuffix(int language)
{
    const TLanguage* l = LanguageByNumber(language);
    return l ? l->documentSuffix : QString();
}

QString RichTextResourcePath(const QString& prefix, int language)
{
    const QString suffix = LanguageSuffix(language);
    if (suffix.isEmpty())
        return {};
    const QString folder = folderOverride().value_or(QStringLiteral(":/documents"));
    return QStringLiteral("%1/%2%3.html").arg(folder, prefix, suffix);
}

QString LoadRichText(const QString& prefix, int language)
{
    const QString suffix = LanguageSuffix(language);
    const QString name = suffix.isEmpty() ? prefix + QString::number(language) : prefix + suffix;
    QFile file(RichTextResourcePath(prefix, language));
    // A document from a folder must be a regular file: a pipe is refused, never waited on.
    const bool builtIn = file.fileName().startsWith(QLatin1Char(':'));
    if (suffix.isEmpty() || !(builtIn ? file.open(QIODevice::ReadOnly) : OpenRegularFile(file, nullptr)))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    return QString::fromUtf8(bytes);
}

void SetRichTextFolderForTesting(std::optional<QString> folder)
{
    folderOverride() = std::move(folder);
}

} // namespace tovik
