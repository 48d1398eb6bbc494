#include "store/linefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "store/ioerror.h"
#include "store/namecase.h"
#include "store/narrow.h"
#include "store/tempfiles.h"

namespace store {

namespace {

QByteArray nativePath(const QString& path) {
  return QFile::encodeName(path);
}

// Closes the temporary file's descriptors (either may be -1), removes the unfinished file and
// throws the error `err`.
[[noreturn]] void abandonTemp(int fd, int lockFd, const QByteArray& temp, int err) {
  if (fd >= 0) ::close(fd);
  ::unlink(temp.constData());
  if (lockFd >= 0) ::close(lockFd);
  throwErrno(err);
}

// Throws the error that writing the existing file `target` in place would meet: replacing it
// needs only the folder's permission, but a file the user may not write (made read-only, say)
// must stay as it is.
void requireWritable(const QByteArray& target) {
  int fd;
  do {
    fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throwErrno(errno);
  ::close(fd);
}

// Writes all of `bytes` to `fd`; 0, or the error that stopped it.
int writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    p += n;
    left -= n;
  }
  return 0;
}

// Sets element `index` of `lines` to `text` as one line, growing the list with empty lines
// when a file was shortened by hand below the line asked for.
void putLine(QStringList& lines, qsizetype index, const QString& text) {
  if (index < 0) throw IoError(kRangeCheck);
  while (lines.size() <= index) lines.append(QString());
  lines[index] = oneLine(text);
}

QByteArray encodeLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += oneLine(line).toUtf8();
    out += "\r\n";
  }
  return out;
}

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool startsWithUtf16Mark(QByteArrayView bytes) {
  return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Whether a reader would take the start of `bytes` for a byte-order mark.
bool startsWithMark(QByteArrayView bytes) {
  return bytes.startsWith(kUtf8Mark) || startsWithUtf16Mark(bytes);
}

// One line as the line reader reads it from `pos` of `d` (bytes, or the characters of a
// UTF-16 file): its text is [start, end), in which every CR is a lone one that reading drops,
// and the next line starts at `next`. LF, CR LF and 1A end a line; the end of the data ends
// the last one. In UTF-8, as in any 8-bit code page, CR, LF and 1A are never part of a longer
// character, so the bytes split where the text does.
struct LineSpan {
  qsizetype start, end, next;
};

template <class Char>
LineSpan lineAt(const Char* d, qsizetype n, qsizetype pos) {
  for (qsizetype i = pos; i < n; ++i) {
    if (d[i] == Char('\n')) return {pos, i > pos && d[i - 1] == Char('\r') ? i - 1 : i, i + 1};
    if (d[i] == Char('\x1a')) return {pos, i, i + 1};
  }
  return {pos, n, n};
}

// `bytes` with line `index` (0-based, as the line reader counts them) made to read `text`.
// Every line then ends with CR LF. Every other line keeps the bytes of its text, whatever
// their code page: nothing is decoded and encoded again that nobody changed, so each reads
// as before. A UTF-16 file is written again whole in UTF-8, each line with its text. A file
// shorter than `index` is extended with empty lines. A UTF-8 byte-order mark is dropped, as
// the whole-file writer writes none, unless the text would then start with bytes a reader
// takes for a mark.
QByteArray replaceLine(const QByteArray& bytes, qsizetype index, const QString& text) {
  if (index < 0) throw IoError(kRangeCheck);
  QByteArray out;
  if (startsWithUtf16Mark(bytes)) {
    QStringList lines = splitLines(bytes);
    putLine(lines, index, text);
    out = encodeLines(lines);
  } else {
    const QByteArray line = oneLine(text).toUtf8();
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    for (qsizetype pos = 0; pos < n; ++k) {
      const LineSpan span = lineAt(d, n, pos);
      const qsizetype from = k == 0 && bytes.startsWith(kUtf8Mark) ? span.start + 3 : span.start;
      out += k == index ? line : bytes.mid(from, span.end - from);
      out += "\r\n";
      pos = span.next;
    }
    for (; k <= index; ++k) out += (k == index ? line : QByteArray()) + "\r\n";
  }
  if (startsWithMark(out)) out.prepend(kUtf8Mark);
  return out;
}

}  // namespace

namespace {

// Opens `name` for reading without waiting: a named pipe in a file's place must not block
// the program.
int openForReading(const QByteArray& name) {
  int fd;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

QByteArray readFileBytes(const QString& path, FileStamp* stamp) {
  const QByteArray name = nativePath(path);
  int fd = openForReading(name);
  // A name missing in the program's letter case may be there in another (namecase.h).
  if (fd < 0 && missingName(errno)) {
    const QByteArray match = onDisk(name);
    if (match != name) {
      fd = openForReading(match);
    } else {
      errno = ENOENT;
    }
  }
  if (fd < 0) throwErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throwErrno(err);
  }
  if (!S_ISREG(st.st_mode)) {
    // A folder, a named pipe or a device (a link to /dev/zero would never end) is not a
    // file of the program's.
    ::close(fd);
    throwErrno(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
  }
  if (stamp) *stamp = stampOf(st);
  // Ask for one byte more than the file holds: a short read then means the end was reached
  // and a file of ordinary size is read with a single call.
  QByteArray data;
  data.resize(qsizetype(st.st_size > 0 ? st.st_size : 0) + 1);
  qsizetype used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throwErrno(err);
    }
    if (n == 0) break;
    used += n;
    if (used < data.size()) break;
  }
  ::close(fd);
  data.truncate(used);
  return data;
}

namespace {

std::atomic<void (*)()> beforeReplace{nullptr};

// The write lock of a folder, held while it lives. Every replacement of a file in the folder
// takes it, in this program and in every other copy of it working on the same notebook, so
// that what a writer read or checked is still the file when its rename lands. The lock is the
// folder's own (flock): no file is left behind, and the system lets go of it when its holder
// ends, however it ends. Where the folder cannot be opened to read or the file system has no
// locks, the write goes ahead without it, as a single program's writes need none.
class FolderLock {
 public:
  explicit FolderLock(const QByteArray& folder) {
    do {
      fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return;
    int locked;
    do {
      locked = ::flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

void setBeforeReplaceHook(void (*hook)()) {
  beforeReplace.store(hook, std::memory_order_relaxed);
}

FileStamp writeFileAtomic(const QString& path, const QByteArray& bytes, Flush flush) {
  return *updateFileAtomic(
      path, [&] { return std::optional<QByteArray>(bytes); }, flush);
}

std::optional<FileStamp> updateFileAtomic(const QString& path, const FileContent& content,
                                          Flush flush) {
  QByteArray target = nativePath(path);
  if (target.isEmpty()) throwErrno(ENOENT);
  // A file missing under its name but there in another letter case is written in its place;
  // where two are, a third is not made (namecase.h).
  bool ambiguous = false;
  target = onDisk(target, &ambiguous);
  if (ambiguous) throwErrno(EEXIST);
  struct stat st;
  // A symbolic link keeps pointing at the file it names; that file is replaced.
  if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.constData(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder =
      slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
  const QByteArray base = target.mid(slash + 1);
  if (base.isEmpty()) throwErrno(EISDIR);

  // From here until the rename has landed (and been flushed) no other write of a file in this
  // folder can come between.
  const FolderLock lock(folder);
  const std::optional<QByteArray> made = content();
  if (!made) return std::nullopt;
  const QByteArray& bytes = *made;
  bool exists = false;
  mode_t mode = 0666;
  if (::stat(target.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throwErrno(EISDIR);
    // Only a file is replaced: never a named pipe or a device that a link points to.
    if (!S_ISREG(st.st_mode)) throwErrno(EACCES);
    requireWritable(target);
    exists = true;
    mode = st.st_mode & 07777;
  }

  // The temporary file sits beside the target so that the rename stays on one file system.
  // While it is written it is private to the user; a second descriptor keeps it locked (see
  // tempfiles.h) after the first is closed, until it has its place.
  QByteArray temp;
  const int fd = createTemporary(folder, base, exists ? 0600 : 0666, temp);
  const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) abandonTemp(fd, -1, temp, errno);

  if (const int err = writeAll(fd, bytes)) abandonTemp(fd, lockFd, temp, err);
  if (flush == Flush::Now && ::fsync(fd) != 0) abandonTemp(fd, lockFd, temp, errno);
  if (exists) (void)::fchmod(fd, mode);  // a replaced file keeps its permissions
  if (::close(fd) != 0) abandonTemp(-1, lockFd, temp, errno);
  if (void (*hook)() = beforeReplace.load(std::memory_order_relaxed)) hook();
  if (::rename(temp.constData(), target.constData()) != 0) abandonTemp(-1, lockFd, temp, errno);
  FileStamp written;
  if (::fstat(lockFd, &st) == 0) written = stampOf(st);
  ::close(lockFd);
  // What earlier writes of this file that did not finish left behind goes now.
  removeStaleTemporaries(QFile::decodeName(folder), QFile::decodeName(base));
  if (flush == Flush::Later) return written;
  // Make the rename itself durable. Until the folder is on disk a power loss may bring the
  // old content back, so a flush that fails is a failed write. A folder that this system
  // cannot flush at all (it says so, or cannot be opened to read) has nothing to wait for.
  const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    const int err = ::fsync(dfd) == 0 ? 0 : errno;
    ::close(dfd);
    if (err != 0 && err != EINVAL && err != ENOTSUP && err != EOPNOTSUPP)
      throw FlushError(codeFromErrno(err), written);
  }
  return written;
}

void flushFileSystem(const QString& folder) {
  const int fd = ::open(onDisk(nativePath(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno);
  if (::syncfs(fd) != 0) {
    const int err = errno;
    ::close(fd);
    throwErrno(err);
  }
  ::close(fd);
}

namespace {

// Examines `path`, or what it names in another letter case when it is missing (namecase.h).
bool statOnDisk(const QString& path, struct stat& st) {
  const QByteArray name = nativePath(path);
  if (::stat(name.constData(), &st) == 0) return true;
  if (!missingName(errno)) return false;
  const QByteArray match = onDisk(name);
  return match != name && ::stat(match.constData(), &st) == 0;
}

}  // namespace

bool fileExists(const QString& path) {
  struct stat st;
  return statOnDisk(path, st) && !S_ISDIR(st.st_mode);
}

bool folderExists(const QString& path) {
  struct stat st;
  return statOnDisk(path, st) && S_ISDIR(st.st_mode);
}

LineReader::LineReader(const QString& path) {
  take(readFileBytes(path));
}

LineReader LineReader::fromBytes(QByteArray bytes) {
  LineReader r;
  r.take(std::move(bytes));
  return r;
}

void LineReader::take(QByteArray bytes) {
  if (!startsWithUtf16Mark(bytes)) {
    data_ = std::move(bytes);
    return;
  }
  // A file saved as "Unicode" by a Windows editor. A second mark after the file's own is a
  // character of the first line.
  wide_ = true;
  text_ = QStringDecoder(
              bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
              QStringDecoder::Flag::ConvertInitialBom)
              .decode(QByteArrayView(bytes).sliced(2));
}

bool LineReader::atEnd() const {
  return pos_ >= (wide_ ? text_.size() : data_.size());
}

QString LineReader::next() {
  if (atEnd()) return QString();
  if (wide_) {
    const LineSpan span = lineAt(text_.utf16(), text_.size(), pos_);
    pos_ = span.next;
    QString line = text_.sliced(span.start, span.end - span.start);
    line.remove(u'\r');
    return line;
  }
  // A byte-order mark is skipped at the start of the file only: U+FEFF at the start of any
  // later line is a character of that line, as the line writer wrote it.
  const bool fileStart = pos_ == 0;
  const LineSpan span = lineAt(data_.constData(), data_.size(), pos_);
  pos_ = span.next;
  QByteArrayView line(data_.constData() + span.start, span.end - span.start);
  QByteArray kept;  // used only when a lone CR has to be dropped
  if (line.contains('\r')) {
    kept = line.toByteArray();
    kept.removeIf([](char c) { return c == '\r'; });
    line = kept;
  }
  return fileStart ? decodeNarrow(line) : decodeText(line);
}

QStringList readLineFile(const QString& path, int count) {
  LineReader reader(path);
  QStringList lines;
  lines.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) lines.append(reader.next());
  return lines;
}

QStringList splitLines(const QByteArray& bytes) {
  LineReader reader = LineReader::fromBytes(bytes);
  QStringList lines;
  while (!reader.atEnd()) lines.append(reader.next());
  return lines;
}

void writeLines(const QString& path, const QStringList& lines, Flush flush) {
  writeFileAtomic(path, encodeLines(lines), flush);
}

void writeNewLines(const QString& path, const QStringList& lines) {
  const QByteArray bytes = encodeLines(lines);
  const int fd =
      ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throwErrno(errno);
  if (const int err = writeAll(fd, bytes)) {
    ::close(fd);
    throwErrno(err);
  }
  if (::close(fd) != 0) throwErrno(errno);
}

void writeWholeFile(const QString& path, const QStringList& lines) {
  writeFileAtomic(path, encodeLines(lines));
}

QString oneLine(const QString& text) {
  if (!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'\x1a')) return text;
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r') {
      if (i + 1 < n && text.at(i + 1) == u'\n') ++i;
      out.append(u' ');
    } else if (c == u'\n' || c == u'\x1a') {
      // Byte 1A ends a line for the line reader: kept, it would split the line in two
      // and move every later topic name down by one slot.
      out.append(u' ');
    } else {
      out.append(c);
    }
  }
  return out;
}

QString readfromfile(const QString& filename, int line) {
  try {
    LineReader reader(filename);
    QString last;
    for (int i = 1; i <= line; ++i) {
      if (reader.atEnd()) return QString();  // every further line reads empty
      last = reader.next();
    }
    return last;
  } catch (...) {
    return QString();
  }
}

// Both read the file again under the folder's lock: every other line is written as it is on
// disk at that moment, whatever another window or program wrote since this one last read it.
void writetofile(const QString& fn, int index, const QString& newText) {
  updateFileAtomic(fn, [&] {
    if (!fileExists(fn)) return std::optional<QByteArray>(encodeLines({newText}));
    return std::optional<QByteArray>(replaceLine(readFileBytes(fn), qsizetype(index) - 1, newText));
  });
}

void ModifyLine(const QString& fn, int index, const QString& newText) {
  updateFileAtomic(fn, [&] {
    return std::optional<QByteArray>(replaceLine(readFileBytes(fn), index, newText));
  });
}

}  // namespace store
