// bench_corpus: writes a full data tree into a folder, for the figures of the search of every
// topic: 9 languages x 15 pages x 10 topics, each topic about 20 KB of programming notes, so
// about 27 MB of text. Every page has named topics and a description. Most topics are saved as
// the editor saves them (UTF-8 with its mark, CR LF); every 97th is Windows-1252 and every
// 113th UTF-16 (little-endian, every other one big-endian), as notes brought from Windows are.
// The same tree on every run: the text comes from a fixed seed.
//
//   bench_corpus <folder>     makes <folder>/Data (the folder must not hold one yet)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cstdio>

#include "bench/corpus.h"
#include "store/datatree.h"

namespace {

// A small generator of its own, so that the tree is the same with every compiler and library.
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed) {}
  unsigned next(unsigned below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return unsigned(state_ >> 33) % below;
  }

 private:
  unsigned long long state_;
};

const char* const kNouns[] = {
    "pointer",    "array",       "template",   "iterator",  "module",    "thread",    "mutex",
    "string",     "vector",      "recursion",  "interface", "allocator", "exception", "coroutine",
    "closure",    "generic",     "record",     "class",     "method",    "property",  "unit",
    "package",    "buffer",      "stream",     "callback",  "promise",   "selector",  "cascade",
    "dictionary", "tuple",       "slice",      "channel",   "future",    "delegate",  "event",
    "reference",  "constructor", "destructor", "enum",      "union",     "macro",     "overload"};
const char* const kVerbs[] = {"keeps",   "copies",   "moves",   "frees",    "locks",
                              "returns", "captures", "borrows", "compares", "hides",
                              "raises",  "wraps",    "binds",   "walks",    "owns"};
const char* const kAdjectives[] = {"const",   "static",  "shared",   "lazy",   "naïve",
                                   "mutable", "virtual", "abstract", "inline", "fast",
                                   "safe",    "unsafe",  "generic",  "sealed", "pure"};
const char* const kCode[] = {
    "    for (auto& item : items) total += item.size();",
    "    if (!ptr) return nullptr; // nothing to free",
    "    auto f = [&](int x) { return x * factor; };",
    "    std::unique_ptr<Node> next = std::move(head->next);",
    "    var result = list.Where(x => x.IsValid).ToList();",
    "    def area(self): return self.width * self.height",
    "    const sum = values.reduce((a, b) => a + b, 0);",
    "    procedure TForm1.Button1Click(Sender: TObject);",
    "    .card > .title { margin: 0 auto; color: #333; }",
    "    <ul class=\"menu\"><li><a href=\"#top\">Top</a></li></ul>",
    "    public static <T extends Comparable<T>> T max(List<T> xs)",
    "    with open(path, encoding=\"utf-8\") as f: data = f.read()",
};
// A few lines that are not plain ASCII, as notes copied from the web are.
const char* const kQuotes[] = {
    "Note: “move” leaves the source valid but unspecified – check it before use.",
    "See the café example → it shows the naïve approach and why it fails.",
    "Größe and façade are fine in identifiers of some languages, not of others.",
    "The result is ≥ 0 for every input; ½ of the cases hit the fast branch.",
};

template <size_t N>
QString pick(Random& r, const char* const (&words)[N]) {
  return QString::fromUtf8(words[r.next(N)]);
}

// One line of notes. The word the search figures look for, bench::kCorpusWord, is in about
// one line of 30.
QString noteLine(Random& r) {
  switch (r.next(10)) {
    case 0:
    case 1:
      return pick(r, kCode);
    case 2:
      if (r.next(4) == 0) return pick(r, kQuotes);
      [[fallthrough]];
    default: {
      QString line = QStringLiteral("The %1 %2 of a %3 %4 its %5")
                         .arg(pick(r, kAdjectives), pick(r, kNouns), pick(r, kNouns),
                              pick(r, kVerbs), pick(r, kNouns));
      if (r.next(3) == 0) line += QStringLiteral(" when the %1 ends").arg(pick(r, kNouns));
      if (r.next(23) == 0)
        line += QStringLiteral(", as a %1 does").arg(bench::kCorpusWord);
      else if (r.next(60) == 0)
        line += QStringLiteral(" (see %1 below)").arg(bench::kCorpusWord.toUpper());
      return line + u'.';
    }
  }
}

QString topicText(Random& r, int size) {
  QString text;
  while (text.size() < size) {
    if (!text.isEmpty()) text += u'\n';
    if (r.next(12) == 0) text += u'\n';  // a paragraph ends
    text += noteLine(r);
  }
  return text;
}

// The bytes of a topic as the editor saves it, or as Windows editors save it.
QByteArray topicBytes(const QString& text, int n) {
  QString crlf = text;
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  if (n % 113 == 0) {
    const bool little = (n / 113) % 2 == 1;
    auto encoder = QStringEncoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                                  QStringEncoder::Flag::WriteBom);
    return encoder.encode(crlf);
  }
  if (n % 97 == 0) {
    // Windows-1252: every character of these notes below U+0100 is the byte of its code; the
    // few others become "?".
    QByteArray bytes;
    bytes.reserve(crlf.size());
    for (QChar c : crlf) bytes += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    return bytes;
  }
  return "\xEF\xBB\xBF" + crlf.toUtf8();
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size();
}

QByteArray lineFile(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_corpus <folder>\n");
    return 2;
  }
  const QString data = QFile::decodeName(argv[1]) + QStringLiteral("/Data");
  if (QFileInfo::exists(data) || !QDir().mkpath(data + QStringLiteral("/UserSettings"))) {
    std::fprintf(stderr, "bench_corpus: %s exists already or cannot be made\n", qPrintable(data));
    return 1;
  }
  Random r(20261213);
  bool ok = write(data + QStringLiteral("/options.dat"), "light\r\n");
  int n = 0;
  for (const QString& key : store::languageKeys()) {
    const QString language = data + u'/' + key + u'/';
    QStringList about, icons;
    for (int page = 1; page <= store::kPages; ++page) {
      const QString folder = language + QString::number(page);
      ok = ok && QDir().mkpath(folder);
      about << QStringLiteral("%1 page %2: the %3 and the %4")
                   .arg(key.mid(3))
                   .arg(page)
                   .arg(pick(r, kNouns), pick(r, kNouns));
      icons << QStringLiteral("0");
      QStringList names;
      for (int slot = 1; slot <= store::kSlots; ++slot) {
        ++n;
        names << QStringLiteral("%1 %2 notes, part %3")
                     .arg(pick(r, kAdjectives), pick(r, kNouns))
                     .arg(n);
        const QString text = topicText(r, 19000 + int(r.next(2000)));
        ok = ok && write(folder + QStringLiteral("/topic%1.txt").arg(slot), topicBytes(text, n));
      }
      ok = ok && write(folder + QStringLiteral("/topics.txt"), lineFile(names));
    }
    ok = ok && write(language + QStringLiteral("aboutpages.txt"), lineFile(about));
    ok = ok && write(language + QStringLiteral("pageicons.txt"), lineFile(icons));
  }
  if (!ok) {
    std::fprintf(stderr, "bench_corpus: writing the tree into %s failed\n", qPrintable(data));
    return 1;
  }
  return 0;
}
