#pragma once
#include "update/Installer.h"
#include "update/UpdateInfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tovik {

// The update component of the main window. It asks the update server for
// the description file (UpdateInfo.h), trusts it only under a valid
// signature of the maker's key and only when it offers a newer version
// than the running one, downloads the files it lists into a staging folder,
// checks each against its listed size and SHA-256, unpacks archives, and
// installs the set: in place, or, when the running executable is among the
// files, through the separate tovik-updater after the game has ended. It
// installs only into a program folder of the player's that no one else may
// write into.
class TWebUpdate : public QObject {
    Q_OBJECT
public:
    // What a step ended with; the failures match the texts of the wizard.
    enum class TUpdateResult {
        Ok,
        CannotConnect,    // no answer from the server
        NoUpdateOnServer, // no valid, signed, newer update there
        NoFilesFound,     // the update lists no file
        FailedDownload,   // a file could not be fetched, or failed its check
        InstallFailed,    // the files could not be put in place
        Cancelled,
    };
    Q_ENUM(TUpdateResult)

    static constexpr int StartCheckTimeoutMs = 3000;    // delay allowed before the main window shows
    static constexpr int CommandCheckTimeoutMs = 10000; // the Check Update command

    explicit TWebUpdate(QObject* parent = nullptr);
    ~TWebUpdate() override;

    // Settings. The defaults come from the build settings and the running
    // program; tests point them elsewhere.
    QUrl URL;                 // the description file; empty: no server
    QString Agent;            // "TWebUpdate"
    QString LanguageID;       // picks the what's-new and licence texts
    QString CurrentVersion;   // the running file version
    QByteArray PublicKey;     // the maker's Ed25519 key, 32 raw bytes
    int CheckTimeoutMs = StartCheckTimeoutMs;
    QString ProgramFolder;    // where the update goes: the executable's folder
    QString ExecutableName;   // the game's executable in it
    QString UpdaterPath;      // tovik-updater
    qint64 GamePid = 0;       // the process the updater waits for
    // Asked before the game ends to restart (unless the update asks for a
    // silent restart); no function: yes.
    std::function<bool()> ConfirmRestart;
    // Ends the game through its normal shut-down; by default the
    // application's event loop is told to quit.
    std::function<void()> Terminate;

    // True exactly when the server offers a signed update newer than the
    // running version; false when it cannot be reached, has no file, or the
    // file is malformed, unsigned or not newer. InitPath: first make the
    // program folder the current directory.
    bool NewVersionAvailable(bool InitPath);

    // The update run: the program folder becomes the current directory,
    // then Check, Download and Install. Failures are reported by Failed.
    void DoUpdate();

    // The steps one at a time, for the wizard.
    TUpdateResult Check();
    // The update found by the last Check.
    const std::optional<TUpdateInfo>& Update() const { return info_; }
    QString NewVersion() const;
    // The texts of LanguageID (else the default one); empty when the update
    // offers none or it cannot be fetched intact.
    QString WhatsNewText();
    QString LicenseText();
    // Downloads and checks every file, unpacks archives, into staging.
    TUpdateResult Download();
    // Installs what Download staged.
    TUpdateResult Install();
    // True when what Download staged replaces the running executable, so
    // that Install ends the game and the separate updater puts it in place.
    bool RestartNeeded() const;
    // True once Install handed the update to tovik-updater.
    bool RestartPending() const { return restartPending_; }
    // Ends the download under way at the next chance.
    void Cancel() { cancelled_ = true; }

    // The program folder becomes the current directory.
    void InitPath() const;

    static QUrl DefaultURL();
    static QByteArray DefaultPublicKey();

signals:
    void FileProgress(const QString& name, qint64 received, qint64 size);
    void TotalProgress(qint64 received, qint64 total);
    void Failed(tovik::TWebUpdate::TUpdateResult result);

private:
    QNetworkAccessManager& manager();
    QString fetchText(const TUpdateTexts& texts);
    QUrl fileUrl(const QString& name) const;
    void discardStaging();
    bool replacesExecutable() const;

    std::unique_ptr<QNetworkAccessManager> manager_;
    std::optional<TUpdateInfo> info_;
    QByteArray description_; // the signed bytes of info_
    std::unique_ptr<TStagingFolder> staging_;
    QList<TStagedFile> staged_;
    // Handed to tovik-updater: held until the game ends, so that no other
    // start takes it for a leftover meanwhile.
    std::unique_ptr<TStagingFolder> handedOver_;
    bool busy_ = false;
    bool cancelled_ = false;
    bool restartPending_ = false;
};

} // namespace tovik
