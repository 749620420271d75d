#pragma once
#include "platform/DialogService.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tovik {

class TWaveList;

// A modal message box set up per use: dialog type, buttons, caption, text,
// button titles and a sound from a sound list played only when PlayWave is
// on. Settings stay in force until the next caller changes them.
class TMessageBoxDlg : public QObject {
    Q_OBJECT
    // Translated with its window.
    Q_PROPERTY(QStringList ButtonTitles MEMBER ButtonTitles)
public:
    enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

    explicit TMessageBoxDlg(QObject* parent = nullptr);

    bool PlayWave = false;
    TWaveList* WaveList = nullptr;
    // Shown in the fixed order Yes, No, OK, Cancel, Abort, Retry, Ignore, Close,
    // whatever order they are given in.
    QList<tovik::DialogButton> Buttons{tovik::DialogButton::Yes, tovik::DialogButton::No,
                                       tovik::DialogButton::Ok};
    TMsgDlgType DlgType = mtConfirmation;
    // Titles of the Yes, No and OK buttons; translated with the window.
    QStringList ButtonTitles{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Ok")};

    // The box's own size; 0 sizes it to its contents.
    int BoxWidth = 0;
    int BoxHeight = 0;

    int WaveIndex() const { return waveIndex_; }
    // A negative index is ignored; the previous one stays.
    void SetWaveIndex(int index);

    // Shows the box and returns the button that closed it. With params the
    // text is formatted first ("%d", "%s" in order; "%%" is a percent sign).
    // Non-empty buttons replace Buttons, a kind other than -1 replaces DlgType.
    // defaultBtn is the position of the default button among those shown.
    tovik::DialogButton Execute(const QString& caption, const QString& text,
                                const QVariantList& params = {},
                                const QList<tovik::DialogButton>& buttons = {}, int kind = -1,
                                int defaultBtn = 0);
    // The common call: the component's own buttons and type.
    tovik::DialogButton Execute(const QString& caption, const QString& text, int defaultBtn)
    {
        return Execute(caption, text, {}, {}, -1, defaultBtn);
    }

    // The text formatting Execute applies.
    static QString FormatText(const QString& pattern, const QVariantList& params);

private:
    int waveIndex_ = 0;
};

} // namespace tovik
