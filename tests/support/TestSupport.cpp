/*
 * Replaces what a test must keep away from the real desktop: dialogs get scripted answers, opened
 * addresses land in a list, and data goes to a temporary folder. ScriptedDialogs and UrlCatcher
 * register themselves for the whole process when made and unregister when destroyed. Each must
 * therefore outlive the code whose dialogs or links it takes.
 */
#include "TestSupport.h"

#include <QDesktopServices>

#include "files/DataFolder.h"

#include <QFile>
#include <QtTest>

namespace tovik::test {

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::clearShown();
    // The lambda holds this, so the destructor has to take the responder out. While a handler is
    // set the queue stays untouched, and its answers are used again after setHandler(nullptr).
    DialogService::setResponder([this](const DialogRequest& r) {
        if (handler_)
            return handler_(r);
        if (!queue_.isEmpty())
            return queue_.takeFirst();
        DialogResult d;
        d.button = r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok;
        d.verificationChecked = r.verificationChecked;
        return d;
    });
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::clearResponder();
}

void ScriptedDialogs::answer(DialogResult result) { queue_.append(result); }

void ScriptedDialogs::answer(DialogButton button)
{
    DialogResult d;
    d.button = button;
    queue_.append(d);
}

void ScriptedDialogs::setHandler(std::function<DialogResult(const DialogRequest&)> handler)
{
    handler_ = std::move(handler);
}

const QList<DialogRequest>& ScriptedDialogs::shown() const { return DialogService::shown(); }

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const DialogRequest& r : DialogService::shown())
        t.append(r.text);
    return t;
}

TempDataFolder::TempDataFolder()
{
    SetDataFolderForTesting(dir_.path());
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed check returns from this function only. The caller runs on unless it asks
    // QTest::currentTestFailed().
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

UrlCatcher::UrlCatcher(const QStringList& schemes)
    : schemes_(schemes)
{
    // Qt calls the slot by its name, so renaming open() would still compile but catch nothing.
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl& url) { opened.append(url); }

QString SourceDir() { return QStringLiteral(TOVIK_SOURCE_DIR); }
QString BinDir() { return QStringLiteral(TOVIK_BIN_DIR); }

} // namespace tovik::test
