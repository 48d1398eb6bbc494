// bench_huge: topics of hundreds of megabytes in the real editor window, beside a bare Qt
// text box given the same text, on the offscreen platform. Two topics are written into a
// data tree of their own: 200 MB of short lines, and 50 MB of one unbroken line. Each run
// opens one of them in a fresh process, once through the editor window (as a click on a
// topic button does) and once in a bare QPlainTextEdit with the memo's size, font and wrap
// settings, the two in turns; a process of its own for each gives each its own peak memory.
//
//   bench_huge [--runs N] [--keys K]
//
// prints one result line per figure: the CPU time of the window's thread from the start of
// opening until the text is painted, and for a key typed at the top until it is painted and
// no event is left; the resident memory once the text is shown and the process's peak.
//
// Where the text box itself is the cost: a paragraph is laid out whole, again after every
// change in it. One 50 MB line took the bare box 10.5 s of CPU to open, 13.2 s for each key
// and 2.0 GB (about 40 bytes a character) on a busy 2-core machine; the editor, which keeps
// the long paragraph's layout, 4.7 s, 4.6 s and 2.1 GB. 200 MB of short lines took the bare
// box 17 s to open and 1.0 GB (the text and its 4 million paragraphs), the editor 16 s and
// 1.2 GB; a key took under a millisecond in both.
//
// --prepare only writes the tree (bench-huge-data), for a profiler's runs of one child.
// Internally it starts itself as `bench_huge --child editor|bare --slot S --chars C --keys K`.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <cstdio>
#include <cstdlib>

#include "bench/common.h"
#include "dialogs/Dialogs.h"
#include "editor/Editor_u.h"
#include "store/datatree.h"
#include "store/settings.h"
#include "store/topicfile.h"
#include "support/maketree.h"
#include "ui/application.h"
#include "ui/platform.h"

namespace {

const QString kLanguage = QStringLiteral("Lg_Delphi");

// The two topics: slot, key of their figures, and size.
struct Topic {
  int slot;
  const char* key;
  const char* label;
  qsizetype bytes;
};
constexpr Topic kTopics[] = {
    {1, "200mb_lines", "200 MB of lines", qsizetype(200) << 20},
    {2, "50mb_line", "50 MB, one line", qsizetype(50) << 20},
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_huge: %s\n", what);
  std::exit(1);
}

// Any error report or question would make a figure meaningless.
class StrictPlatform : public ui::Platform {
 public:
  void errorReport(const QString& text) override { stop("error report", text); }
  ui::Answer confirm(QWidget*, const QString& text, bool, ui::Answer) override {
    stop("question", text);
  }
  void messageBox(QWidget*, const QString& text) override { stop("message box", text); }

 private:
  [[noreturn]] static void stop(const char* what, const QString& text) {
    std::fprintf(stderr, "bench_huge: unexpected %s: %s\n", what, qPrintable(text));
    std::exit(1);
  }
};

long long threadCpuNs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Counts the paints of text areas of plain text boxes.
class MemoPaints : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->parent() &&
        qobject_cast<QPlainTextEdit*>(watched->parent()))
      ++count;
    return false;
  }
};

// The time the window's thread spends from the call of `action` until a text area has
// painted and the events the paint left behind have been handled, in milliseconds: the
// thread's CPU time, which a busy machine does not stretch as it does the wall clock.
template <class Action>
double untilShown(const MemoPaints& paints, Action action) {
  QElapsedTimer wall;
  wall.start();
  const long long cpu0 = threadCpuNs();
  const int before = paints.count;
  action();
  while (paints.count == before) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (wall.elapsed() > 1800000) fail("nothing was painted for half an hour");
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return double(threadCpuNs() - cpu0) / 1e6;
}

// A field of /proc/self/status in kB: VmRSS (resident now) or VmHWM (the peak).
long statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field) + 1).trimmed().split(' ')[0].toLong();
  }
  return -1;
}

// The topic files, written as the program writes topics: the byte-order mark, CR LF between
// lines. The lines are the 5 MB topic's, over and over; the long line is one word repeated.
void writeTopics() {
  for (const Topic& t : kTopics) {
    QFile f(store::topicPath(kLanguage, 1, t.slot));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write a topic");
    QByteArray chunk;
    if (t.slot == 1) {
      chunk = store::encodeTopic(bench::largeTopicText()).sliced(3) + "\r\n";
    } else {
      chunk = QByteArray("minified_code(x)+").repeated(1 << 16);
    }
    f.write("\xEF\xBB\xBF");
    for (qsizetype written = 0; written < t.bytes; written += chunk.size()) {
      const qsizetype n = std::min(chunk.size(), t.bytes - written);
      f.write(chunk.constData(), n);
    }
  }
}

// One process: opens the topic in slot `slot` (`chars` characters) in the editor window or a
// bare text box, types `keys` keys at the top, and prints "open_ms key_ms rss_kB peak_kB".
int child(int argc, char** argv, bool editor, int slot, qsizetype chars, int keys) {
  ui::Application app(argc, argv);
  StrictPlatform strict;
  ui::ScopedPlatform platform(&strict);
  MemoPaints paints;
  app.installEventFilter(&paints);
  Dialogs dialogs;

  QPlainTextEdit* memo = nullptr;
  double openMs = 0;
  if (editor) {
    openMs = untilShown(paints, [&] {
      auto* e = new TEditorForm(&dialogs);
      e->show();
      e->loadTopic(QStringLiteral("Huge"), kLanguage, 1, slot);
      memo = e->findChild<QPlainTextEdit*>(QStringLiteral("AllText"));
    });
  } else {
    // The bare box takes the memo's font and wrapping as the editor window sets them for a
    // text of this size (read from a window made beforehand and not shown): letters set
    // without shaping, and wrapping anywhere in a text with an unbroken run of letters.
    QFont font;
    QTextOption::WrapMode wrap;
    {
      TEditorForm model(&dialogs);
      model.loadTopic(QStringLiteral("Huge"), kLanguage, 1, 3);  // an empty slot
      auto* m = model.findChild<QPlainTextEdit*>(QStringLiteral("AllText"));
      font = m->font();
      wrap = slot == 2 ? QTextOption::WrapAnywhere : m->wordWrapMode();
      font.setStyleStrategy(QFont::PreferNoShaping);
    }
    const QByteArray path = QFile::encodeName(store::topicPath(kLanguage, 1, slot));
    openMs = untilShown(paints, [&] {
      memo = new QPlainTextEdit;
      memo->resize(544, 453);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      memo->setWordWrapMode(wrap);
      memo->setFont(font);
      memo->show();
      memo->setPlainText(QString::fromUtf8(QByteArrayView(bench::rawRead(path)).sliced(3)));
    });
  }
  if (!memo || memo->document()->characterCount() - 1 != chars) fail("the text is not shown");
  const long rssKb = statusKb("VmRSS:");

  memo->activateWindow();
  memo->setFocus();
  memo->moveCursor(QTextCursor::Start);
  QCoreApplication::processEvents();
  std::vector<double> key;
  for (int k = 0; k < keys; ++k)
    key.push_back(untilShown(paints, [&] { QTest::keyClick(memo, Qt::Key_X); }));
  QTextCursor typed(memo->document());
  typed.setPosition(keys, QTextCursor::KeepAnchor);
  if (typed.selectedText() != QString(keys, u'x')) fail("the typed keys are not in the text");

  std::printf("%.3f %.3f %ld %ld\n", openMs, bench::median(key), rssKb, statusKb("VmHWM:"));
  std::fflush(stdout);
  // Gigabytes of text need not be given back piece by piece.
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int runs = 3, keys = 5, slot = 0;
  qsizetype chars = 0;
  QByteArray childKind;
  for (int i = 1; i + 1 < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (arg == "--keys") keys = std::max(1, std::atoi(argv[i + 1]));
    if (arg == "--child") childKind = argv[i + 1];
    if (arg == "--slot") slot = std::atoi(argv[i + 1]);
    if (arg == "--chars") chars = std::atoll(argv[i + 1]);
  }
  if (!childKind.isEmpty()) return child(argc, argv, childKind == "editor", slot, chars, keys);

  QCoreApplication app(argc, argv);
  const QString root = QDir::current().absoluteFilePath(QStringLiteral("bench-huge-data"));
  QDir(root).removeRecursively();
  QDir().mkpath(root);
  QDir::setCurrent(root);
  testing_support::makeDataTree();
  store::writeSettings(store::settingsPath(), store::EditorSettings{});
  writeTopics();
  // --prepare leaves the tree for runs of single children (under a profiler).
  if (QCoreApplication::arguments().contains(QStringLiteral("--prepare"))) return 0;

  for (const Topic& t : kTopics) {
    // The characters the memo must hold: the file's text as the store reads it.
    const qsizetype textChars =
        store::readTopic(store::topicPath(kLanguage, 1, t.slot)).text.size();
    std::fprintf(stderr, "%s: %lld characters\n", t.label, static_cast<long long>(textChars));
    // Per kind (editor, bare): open ms, key ms, resident kB, peak kB of each run.
    std::vector<double> figures[2][4];
    for (int r = 0; r < runs; ++r) {
      for (int turn = 0; turn < 2; ++turn) {
        const int kind = (r + turn) % 2;  // the order turns each run
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"),
                 kind == 0 ? QStringLiteral("editor") : QStringLiteral("bare"),
                 QStringLiteral("--slot"), QString::number(t.slot), QStringLiteral("--chars"),
                 QString::number(textChars), QStringLiteral("--keys"), QString::number(keys)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) fail("a run failed");
        const QList<QByteArray> values = p.readAllStandardOutput().simplified().split(' ');
        if (values.size() != 4) fail("a run printed no figures");
        for (int f = 0; f < 4; ++f) figures[kind][f].push_back(values[f].toDouble());
        std::fprintf(stderr, "  %s: open %s ms, key %s ms, %s kB after opening, peak %s kB\n",
                     kind == 0 ? "editor" : "bare  ", values[0].constData(), values[1].constData(),
                     values[2].constData(), values[3].constData());
      }
    }
    const char* names[] = {"huge_open_", "huge_key_", "huge_rss_", "huge_peak_"};
    const char* units[] = {"ms", "ms", "kB", "kB"};
    for (int f = 0; f < 4; ++f) {
      bench::printRow((QByteArray(names[f]) + t.key).constData(), bench::median(figures[0][f]),
                      bench::median(figures[1][f]), units[f]);
    }
  }
  QDir::setCurrent(QDir::cleanPath(root + QStringLiteral("/..")));
  QDir(root).removeRecursively();
  return 0;
}
