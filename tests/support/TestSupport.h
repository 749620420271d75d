#pragma once
#include "platform/DialogService.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace tovik::test {

// Answers every dialog while alive and records what was shown. Answers are
// taken from the queue in order; when it runs dry, the request's default
// button (or OK) is the answer.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answer(DialogResult result);
    void answer(DialogButton button);
    // Decides each answer from the request; overrides the queue.
    void setHandler(std::function<DialogResult(const DialogRequest&)> handler);

    const QList<DialogRequest>& shown() const;
    QStringList texts() const;

private:
    QList<DialogResult> queue_;
    std::function<DialogResult(const DialogRequest&)> handler_;
};

// A fresh data folder for one test; the process's data folder points there.
class TempDataFolder {
public:
    TempDataFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A whole file's bytes (empty when it cannot be read), and a file written
// with the given bytes (a failure fails the test).
QByteArray FileBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// While alive, takes every address of the given schemes that the program
// hands to the desktop (QDesktopServices::openUrl) in place of the system.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes);
    ~UrlCatcher() override;

    // In the order they were opened.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
};

QString SourceDir();
QString BinDir();

} // namespace tovik::test
