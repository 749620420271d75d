#pragma once
#include <QObject>
#include <QString>

#include <optional>

namespace tovik {

// Reads the executable's version information: the four-part file version
// the build stamps into the program (cmake/Settings.cmake).
class TExeInfo : public QObject {
    Q_OBJECT
public:
    explicit TExeInfo(QObject* parent = nullptr);

    // Four numbers joined by points; empty when the build stamped none.
    QString FileVersion() const;

    // Tests pretend another version entry (std::nullopt: the real one).
    static void SetFileVersionForTesting(std::optional<QString> version);
};

} // namespace tovik
