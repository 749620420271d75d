#pragma once
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tovik {

// The pictures of the command buttons, picked by index. A 32x16 picture holds
// two 16x16 glyphs side by side: normal, then disabled. A picture that cannot
// be loaded is empty, never an error.
class TBitmapList : public QObject {
    Q_OBJECT
public:
    explicit TBitmapList(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(names_.size()); }
    QString Name(int index) const { return names_.value(index); }
    QStringList Names() const { return names_; }
    QString Resource(int index) const;
    // The whole picture.
    QPixmap Bitmap(int index) const;
    // The normal and, for two-glyph pictures, the disabled glyph.
    QPixmap Glyph(int index, bool disabled = false) const;
    // Both glyphs as one icon for a button.
    QIcon Icon(int index) const;

private:
    QStringList names_;
};

} // namespace tovik
