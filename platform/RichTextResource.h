#pragma once
// The built-in rich-text documents that exist once per interface language:
// a prefix ("WARNING_", "WIKIPEDIA_") followed by the language's suffix.
#include "platform/Exceptions.h"

#include <QString>

#include <optional>

namespace tovik {

// A built-in document or picture is not there.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// The suffix naming language 1 Portuguese .. 12 Turkish ("PORTUGUESE" ..
// "TURKISH"); empty for any other number.
QString LanguageSuffix(int language);

// The resource path of a document, e.g. ":/documents/WARNING_ENGLISH.html".
// Empty for a language outside 1..12.
QString RichTextResourcePath(const QString& prefix, int language);

// The document's HTML text. Raises EResNotFound when the language has no
// suffix or the document is missing, so a window never shows an empty text.
QString LoadRichText(const QString& prefix, int language);

// Tests read the documents from a folder of theirs (std::nullopt: the
// built-in ones again).
void SetRichTextFolderForTesting(std::optional<QString> folder);

} // namespace tovik
