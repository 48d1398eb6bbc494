// Line files: short text files whose lines are addressed by number, and the routines that
// read them and replace single lines.
//
// Line writer: each line in the narrow code page (UTF-8) followed by CR LF, no byte-order
// mark.
// Line reader: a UTF-8 byte-order mark at the start of the file is skipped; a UTF-16 LE or
// BE one makes the file UTF-16 (as a Windows editor saves "Unicode" text); otherwise each
// line is decoded by itself in the narrow code page (store/narrow.h: UTF-8, or Windows-1252
// where a line is not UTF-8). A line ends at LF or CR LF, a CR not followed by LF is dropped,
// a 1A also ends a line; reading past the last line yields empty lines.
// Whole-file writer: UTF-8 without byte-order mark, CR LF after every line, the last
// included. Every write replaces the file atomically: a failure leaves the old file whole.
// Line replacement: lines are counted as the line reader reads them. The new line is written
// in UTF-8; every line then ends with CR LF, and every other line keeps the bytes of its
// text, so it reads as before, whatever its code page. A UTF-16 file is written again whole
// by the whole-file writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/filestamp.h"

namespace store {

// Reads a file line by line from the top. A UTF-8 byte-order mark at the start of the file
// is skipped; U+FEFF at the start of any other line is text. A UTF-16 byte-order mark makes
// the whole file UTF-16. Opening a missing or unreadable file throws IoError; so does a read
// failure.
class LineReader {
 public:
  explicit LineReader(const QString& path);
  // A reader over bytes already in memory.
  static LineReader fromBytes(QByteArray bytes);
  // The next line; the empty text once the file is exhausted.
  QString next();
  bool atEnd() const;

 private:
  LineReader() = default;
  void take(QByteArray bytes);
  QByteArray data_;    // the file's bytes, unless it is UTF-16
  QString text_;       // the text of a UTF-16 file
  bool wide_ = false;  // the file is UTF-16
  qsizetype pos_ = 0;  // in data_, or in text_ when wide_
};

// The first `count` lines of `path` read with the line reader, lines missing at the end of
// a short file being empty. Throws IoError when the file cannot be opened or read.
QStringList readLineFile(const QString& path, int count);

// Whether `path` names an existing file (anything but a folder), or an existing folder.
bool fileExists(const QString& path);
bool folderExists(const QString& path);

// Splits bytes as the line reader does (all lines up to the end of the data).
QStringList splitLines(const QByteArray& bytes);

// When a write reaches the disk: before it returns (Now), or with the next
// flushFileSystem (Later, for many new files written in one go, such as a language folder).
enum class Flush { Now, Later };

// Line writer: creates or truncates `path` and writes `lines`, each followed by CR LF.
// A line break inside a line is written as a space (oneLine), so the file has exactly
// `lines.size()` lines. Throws IoError.
void writeLines(const QString& path, const QStringList& lines, Flush flush = Flush::Now);

// Creates `path`, where nothing may be yet, and writes `lines` as writeLines does, but in
// place and without flushing: for the files of a folder that is filled under a temporary
// name and then renamed into place whole. Throws IoError (kAlreadyExists when something is
// at `path`).
void writeNewLines(const QString& path, const QStringList& lines);

// Whole-file writer. Throws IoError.
void writeWholeFile(const QString& path, const QStringList& lines);

// A line's text as stored: line breaks inside it (pasted text), and the character 1A that
// the line reader takes for a line end, become spaces, so a line file never gains or
// loses lines.
QString oneLine(const QString& text);

// Line `line` (1-based) of `filename`; the empty text for a missing file or line. Never throws.
QString readfromfile(const QString& filename, int line);

// Makes line `index` (1-based, as the line reader counts lines) of `fn` read `newText`; a
// missing file is created with the single line whatever `index` is. An existing file shorter
// than `index` is extended with empty lines; an `index` below 1 on an existing file throws
// IoError (range check). Line breaks in `newText` become spaces. Every line then ends with
// CR LF and the other lines keep the bytes of their text; a UTF-8 byte-order mark is dropped,
// and a UTF-16 file is written again in UTF-8 whole.
void writetofile(const QString& fn, int index, const QString& newText);

// Makes element `index` (0-based) of the existing file `fn` read `newText` as writetofile
// does, extending a shorter file with empty lines. Throws IoError (file not found) when `fn` is
// missing and IoError (range check) for a negative `index`. Line breaks in `newText` become spaces.
void ModifyLine(const QString& fn, int index, const QString& newText);

// Writes `bytes` to `path` atomically: a temporary file in the same folder (tempfiles.h),
// flushed to disk, then renamed over `path` (which keeps its permissions; a symbolic link is
// followed), then the folder flushed (with Flush::Later neither is flushed). Stale temporary
// files of `path` are removed after it. Only a file is replaced: a named pipe or device in its
// place gives "File access denied", and so does an existing file that the user may not write
// in place (read-only), as writing it in place would. Returns the stamp of the file written.
// Throws IoError; on failure `path` is untouched and the temporary file removed, except when
// only the folder's flush failed: then FlushError, with the new content in place.
// Every atomic write takes the folder's write lock (a lock on the folder itself, which the
// system releases when its holder ends) from before it examines `path` until the rename is
// flushed: writes of files in one folder, by this program or another copy of it, never
// overlap.
FileStamp writeFileAtomic(const QString& path, const QByteArray& bytes, Flush flush = Flush::Now);

// The new content of a file, made while the folder's write lock is held: what it reads or
// checks on disk stays so until the rename. Nothing leaves the file as it is.
using FileContent = std::function<std::optional<QByteArray>()>;

// Writes what `content` makes as writeFileAtomic does, calling it with the folder's write
// lock held. Returns the stamp of the file written, or nothing when `content` made nothing
// (the file is then untouched). Throws IoError as writeFileAtomic does, and whatever
// `content` throws.
std::optional<FileStamp> updateFileAtomic(const QString& path, const FileContent& content,
                                          Flush flush = Flush::Now);

// For tests: `hook` (nullptr for none) is called by every atomic write after the new content
// is made and written to the temporary file and before the rename, with the folder's write
// lock held, so that a test can widen the moment in which another process would come between.
void setBeforeReplaceHook(void (*hook)());

// Flushes to disk everything written on the file system that holds `folder`. Throws IoError.
void flushFileSystem(const QString& folder);

// Reads a whole file with one read, and sets `stamp` (when given) to the stamp of the file
// read. Throws IoError (a folder, a named pipe or a device gives "File access denied").
QByteArray readFileBytes(const QString& path, FileStamp* stamp = nullptr);

}  // namespace store
