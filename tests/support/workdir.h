// A fresh, empty working directory for one test; the previous one is restored after.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class WorkDir {
 public:
  WorkDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
  ~WorkDir() { QDir::setCurrent(previous_); }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// Helpers for the bytes of files in the working directory.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// The bytes of a line file holding `lines`: each followed by CR LF, the last one included.
QByteArray crlf(const QList<QByteArray>& lines);

// `text` as a UTF-16 file with its byte-order mark, little- or big-endian, as Windows editors
// save "Unicode" text.
QByteArray utf16(const QString& text, bool littleEndian = true);

// The text of UTF-8 bytes written in a test's source (accents, signs beyond ASCII).
QString u8(const char* s);

}  // namespace testing_support
