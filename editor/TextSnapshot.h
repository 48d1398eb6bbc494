// The text an editor keeps aside as last loaded or saved, for Restore and for writing an
// unedited topic back exactly as it was read. The memo holds a copy of its own, so this one
// is kept in as little memory as gives it back character for character: one byte a
// character when every character is in Latin-1 (English and most European notes), else as
// it is, two bytes a character. A topic of 200 MB then takes 200 MB more, not 400.
#pragma once

#include <QByteArray>
#include <QString>

namespace editor {

class TextSnapshot {
 public:
  TextSnapshot() = default;
  explicit TextSnapshot(const QString& text) {
    if (QtPrivate::isLatin1(text))
      narrow_ = text.toLatin1();
    else
      wide_ = text;
  }
  QString text() const { return wide_.isNull() ? QString::fromLatin1(narrow_) : wide_; }

 private:
  QByteArray narrow_;  // the text, when every character is in Latin-1
  QString wide_;       // the text otherwise (never null then)
};

}  // namespace editor
