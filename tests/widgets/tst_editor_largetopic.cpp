// A large topic (100,000 lines, about 5 MB): opening, typing at its end, saving and
// finding stay correct. The time each step takes is printed for the record; nothing here
// depends on the machine's speed.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "support/testmain.h"
#include "tst_editor_fixture.h"

using namespace editor_tests;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {
constexpr int kLines = 100000;

QString largeText() {
  QStringList lines;
  lines.reserve(kLines);
  for (int i = 1; i <= kLines; ++i) {
    lines << QStringLiteral("line %1 of the large topic, with some filler text")
                 .arg(i, 6, 10, QLatin1Char('0'));
  }
  return lines.join(u'\n');
}

void report(const char* step, const QElapsedTimer& t) {
  qInfo("%-40s %6lld ms", step, static_cast<long long>(t.elapsed()));
}
}  // namespace

class EditorLargeTopicTest : public QObject {
  Q_OBJECT

 private slots:
  void largeTopicStaysCorrect();
  void longParagraphOpensAsAnyText_data();
  void longParagraphOpensAsAnyText();
  void longRunsFoundWherever_data();
  void longRunsFoundWherever();
  void lastSavedTextKeptExactly_data();
  void lastSavedTextKeptExactly();
};

void EditorLargeTopicTest::largeTopicStaysCorrect() {
  Fixture f;
  QElapsedTimer t;
  t.start();
  // An ordinary topic is set with the font's kerning and ligatures, as every text in the
  // program is; only a text of megabytes is set letter by letter.
  QVERIFY(!(memo(f.open(8))->font().styleStrategy() & QFont::PreferNoShaping));
  QCoreApplication::processEvents();
  report("open an empty topic", t);

  const QString text = largeText();
  const QByteArray file = savedBytes(text);
  writeBytes(kTopic7, file);
  qInfo("topic: %d lines, %lld bytes", kLines, static_cast<long long>(file.size()));

  t.restart();
  TEditorForm* e = f.open();
  QCoreApplication::processEvents();
  report("open (create, show, load, first layout)", t);
  QCOMPARE(memo(e)->document()->blockCount(), kLines);
  QVERIFY(memo(e)->font().styleStrategy() & QFont::PreferNoShaping);
  QVERIFY(!dirty(e));

  memo(e)->moveCursor(QTextCursor::End);
  t.restart();
  QTest::keyClick(memo(e), Qt::Key_X);
  QCoreApplication::processEvents();
  report("type one character at the end", t);
  QVERIFY(dirty(e));

  t.restart();
  QTest::keyClick(memo(e), Qt::Key_S, Qt::ControlModifier);
  report("save (Ctrl+S)", t);
  QCOMPARE(readBytes(kTopic7), file + "x");
  QVERIFY(!dirty(e));

  // A text found once, near the end.
  const QString last = QStringLiteral("line 099999 ");
  e->findChild<QLineEdit*>("STXT")->setText(last);
  memo(e)->moveCursor(QTextCursor::Start);
  t.restart();
  QTest::mouseClick(button(e, "SearchBt"), Qt::LeftButton);
  report("find a text on one line", t);
  QCOMPARE(label(e, "FindText")->text(), QStringLiteral("Text found on 1 lines."));
  const QTextCursor found = memo(e)->textCursor();
  QCOMPARE(found.selectionStart(), int(text.indexOf(last)));
  QCOMPARE(found.selectedText(), last);

  // A text on every line: every paragraph is laid out to count the lines shown.
  e->findChild<QLineEdit*>("STXT")->setText(QStringLiteral("FILLER"));
  t.restart();
  QTest::mouseClick(button(e, "SearchBt"), Qt::LeftButton);
  report("find a text on every line (first click)", t);
  QCOMPARE(label(e, "FindText")->text(), QStringLiteral("Text found on %1 lines.").arg(kLines));
  t.restart();
  QTest::mouseClick(button(e, "SearchBt"), Qt::LeftButton);
  report("find a text on every line (next click)", t);
  QCOMPARE(memo(e)->textCursor().selectedText(), QStringLiteral("filler"));

  t.restart();
  QTest::keyClick(memo(e), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(memo(e), Qt::Key_Y);
  f.platform.answers = {ui::Answer::Yes};
  QTest::mouseClick(button(e, "BtRestore"), Qt::LeftButton);
  report("restore", t);
  QCOMPARE(e->memoText(), text + "x");
}

void EditorLargeTopicTest::longParagraphOpensAsAnyText_data() {
  QTest::addColumn<QString>("text");
  const QString run = QStringLiteral("unbroken_").repeated(10000);  // 90,000 characters
  QTest::newRow("one long paragraph") << run;
  QTest::newRow("long paragraph first") << run + "\nsecond\n";
  QTest::newRow("long paragraph inside") << "first\n" + run + "\nlast";
}

// A topic whose paragraphs are long (a pasted blob) opens as any other: all of its text, the
// cursor at the top, nothing to undo, nothing unsaved; edited, it saves and restores whole.
void EditorLargeTopicTest::longParagraphOpensAsAnyText() {
  QFETCH(QString, text);
  Fixture f;
  writeBytes(kTopic7, savedBytes(text));
  TEditorForm* e = f.open();
  QCOMPARE(e->memoText(), text);
  QCOMPARE(memo(e)->textCursor().position(), 0);
  QVERIFY(!memo(e)->document()->isUndoAvailable());
  QVERIFY(!dirty(e));

  memo(e)->moveCursor(QTextCursor::End);
  QTest::keyClick(memo(e), Qt::Key_X);
  QVERIFY(dirty(e));
  QTest::keyClick(memo(e), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(readBytes(kTopic7), savedBytes(text + "x"));
  QTest::keyClick(memo(e), Qt::Key_Y);
  f.platform.answers = {ui::Answer::Yes};
  QTest::mouseClick(button(e, "BtRestore"), Qt::LeftButton);
  QCOMPARE(e->memoText(), text + "x");
  QVERIFY(!dirty(e));
  QVERIFY(!memo(e)->document()->isUndoAvailable());
}

void EditorLargeTopicTest::longRunsFoundWherever_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("wrapAnywhere");
  QTest::addColumn<QList<int>>("keptLayouts");  // paragraphs that keep their whole layout
  // Short words around a run of `length` letters that starts at `at`, a space on each side.
  const auto words = [](qsizetype n) { return QStringLiteral("ab ").repeated(n).left(n); };
  const auto runAt = [&](qsizetype at, qsizetype length, qsizetype after) {
    QString before = words(at), rest = words(after);
    if (at > 0) before.back() = u' ';
    if (after > 0) rest.front() = u' ';
    return before + QString(length, u'x') + rest;
  };
  // A run of more than 4096 letters wraps anywhere, wherever it is; 4096 do not.
  QTest::newRow("4096 letters first") << runAt(0, 4096, 9000) << false << QList<int>{};
  QTest::newRow("4097 letters first") << runAt(0, 4097, 9000) << true << QList<int>{};
  QTest::newRow("4096 letters last") << runAt(9001, 4096, 0) << false << QList<int>{};
  QTest::newRow("4097 letters last") << runAt(9001, 4097, 0) << true << QList<int>{};
  QTest::newRow("4097 letters from 4096") << runAt(4096, 4097, 9000) << true << QList<int>{};
  QTest::newRow("4097 letters from 4097") << runAt(4097, 4097, 9000) << true << QList<int>{};
  QTest::newRow("4096 letters from 4097") << runAt(4097, 4096, 9000) << false << QList<int>{};
  QTest::newRow("4097 letters from 8000") << runAt(8000, 4097, 9000) << true << QList<int>{};
  // A paragraph of 65,536 characters keeps its layout, one of 65,535 does not, wherever it is.
  const QString lines = QStringLiteral("a short line\n").repeated(5000);
  QTest::newRow("65535 characters") << "first\n" + words(65535) + "\nlast" << false << QList<int>{};
  QTest::newRow("65536 characters")
      << "first\n" + words(65536) + "\nlast" << false << QList<int>{1};
  QTest::newRow("65536 characters after 5000 lines")
      << lines + words(65536) + "\n" + lines << false << QList<int>{5000};
  QTest::newRow("65536 characters last") << lines + words(65536) << false << QList<int>{5000};
}

// The editor wraps a text anywhere when it holds a long unbroken run, and keeps the whole
// layout of its long paragraphs; looking for them skips most of the text, and must still
// find each at its least length, wherever it starts.
void EditorLargeTopicTest::longRunsFoundWherever() {
  QFETCH(QString, text);
  QFETCH(bool, wrapAnywhere);
  QFETCH(QList<int>, keptLayouts);
  Fixture f;
  writeBytes(kTopic7, savedBytes(text));
  TEditorForm* e = f.open();
  QCOMPARE(e->memoText(), text);
  QCOMPARE(memo(e)->wordWrapMode() == QTextOption::WrapAnywhere, wrapAnywhere);
  QList<int> kept;
  for (QTextBlock b = memo(e)->document()->begin(); b.isValid(); b = b.next()) {
    if (b.layout() && b.layout()->cacheEnabled()) kept << b.blockNumber();
  }
  QCOMPARE(kept, keptLayouts);
}

void EditorLargeTopicTest::lastSavedTextKeptExactly_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("plain English") << QStringLiteral("notes\nsecond line");
  QTest::newRow("accents, controls, the last Latin-1 letter")
      << QStringLiteral("caf\u00e9 na\u00efve \u00ff\u0001\tend\u00a0");
  QTest::newRow("the first letter past Latin-1") << QStringLiteral("\u0100 and \u20ac 5");
  QTest::newRow("other scripts and signs") << QStringLiteral("\u4e2d\u6587 \u2019quoted\u2019");
  QTest::newRow("beyond the basic plane") << QStringLiteral("smile \U0001F600 end");
  QTest::newRow("one euro after 100,000 letters") << QString(100000, u'a') + u'\u20ac';
}

// The text kept as last loaded or saved gives back every character, whatever the script:
// an unedited topic is saved byte for byte as it was, and Restore brings back the text of
// the last load and of the last save.
void EditorLargeTopicTest::lastSavedTextKeptExactly() {
  QFETCH(QString, text);
  Fixture f;
  const QByteArray file = savedBytes(text);
  writeBytes(kTopic7, file);
  TEditorForm* e = f.open();
  QCOMPARE(e->lastSaved(), text);
  QTest::keyClick(memo(e), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(readBytes(kTopic7), file);

  memo(e)->moveCursor(QTextCursor::End);
  QTest::keyClick(memo(e), Qt::Key_X);
  f.platform.answers = {ui::Answer::Yes};
  QTest::mouseClick(button(e, "BtRestore"), Qt::LeftButton);
  QCOMPARE(e->memoText(), text);

  memo(e)->moveCursor(QTextCursor::End);
  QTest::keyClick(memo(e), Qt::Key_Y);
  QTest::keyClick(memo(e), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(e->lastSaved(), text + u'y');
  QTest::keyClick(memo(e), Qt::Key_Z);
  f.platform.answers = {ui::Answer::Yes};
  QTest::mouseClick(button(e, "BtRestore"), Qt::LeftButton);
  QCOMPARE(e->memoText(), text + u'y');
  QVERIFY(!dirty(e));
}

QUILL_TEST_MAIN(EditorLargeTopicTest)
#include "tst_editor_largetopic.moc"
