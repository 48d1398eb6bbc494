// "Find in All Topics": opened from the home window and the editors, the results of a small
// tree of topics in every encoding the editor reads, opening a result at its match, the
// language check box, unreadable files, topics changed on disk between two queries, the
// keyboard, and the two looks.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

#include "dialogs/Dialogs.h"
#include "dialogs/FindAll_u.h"
#include "editor/Editor_u.h"
#include "support/testmain.h"
#include "tst_home_support.h"
#include "ui/look.h"

using home_testing::Home;
using testing_support::writeBytes;

namespace {

QList<TEditorForm*> editors() {
  QList<TEditorForm*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<TEditorForm*>(w); e && e->isVisible()) out << e;
  return out;
}

QString topicFile(const QString& lang, int page, int slot) {
  return QStringLiteral("Data/%1/%2/topic%3.txt").arg(lang).arg(page).arg(slot);
}

void writeNames(const QString& lang, int page, const QStringList& names) {
  QStringList lines = names;
  while (lines.size() < 10) lines << QStringLiteral("click to create topic");
  writeBytes(QStringLiteral("Data/%1/%2/topics.txt").arg(lang).arg(page),
             home_testing::crlf(lines));
}

// The tree the tests search: a name holding "lambda", and topics holding it in UTF-8 (with
// its mark, on two lines), Windows-1252 and UTF-16, spread over three languages.
void writeFixture() {
  writeNames(QStringLiteral("Lg_Delphi"), 1,
             {QStringLiteral("Closures"), QStringLiteral("Lambda notes")});
  writeBytes(topicFile(QStringLiteral("Lg_Delphi"), 1, 1),
             "\xEF\xBB\xBF"
             "first line\r\nA lambda here\r\nnothing\r\nand LAMBDA again\r\n");
  writeNames(QStringLiteral("Lg_C++"), 2, {QString(), QString(), QStringLiteral("Strings")});
  // "café: lambda" in Windows-1252: the é is one byte that is no UTF-8.
  writeBytes(topicFile(QStringLiteral("Lg_C++"), 2, 3), "caf\xE9: Lambda\r\n");
  writeNames(QStringLiteral("Lg_Python"), 1, {QString(), QStringLiteral("Functions")});
  writeBytes(topicFile(QStringLiteral("Lg_Python"), 1, 2),
             testing_support::utf16(QStringLiteral("def f():\r\n    return lambda x: x\r\n")));
  writeBytes(QStringLiteral("Data/Lg_Delphi/aboutpages.txt"),
             home_testing::crlf({QStringLiteral("Basics")}));
}

struct Fixture {
  Home h;
  Dialogs dialogs;
  Fixture() {
    writeFixture();
    h.form.setDialogs(&dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&h.form));
  }
  ~Fixture() { qDeleteAll(editors()); }

  TFindAll* window() const { return dialogs.findAllIfMade(); }
  template <class T = QWidget>
  T* control(const char* name) const {
    return window() ? window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  QLineEdit* query() const { return control<QLineEdit>("QueryBox"); }
  QListView* list() const { return control<QListView>("Results"); }
  QString count() const { return control<QLabel>("CountText")->text(); }

  // The rows of the list as screen readers read them.
  QStringList rows() const {
    QStringList out;
    const QAbstractItemModel* m = list()->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }

  // Opens the window from the home window by its key.
  void open() {
    QTest::keyClick(&h.form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(window() && window()->isVisible());
  }
  // Types `text` into the query box in place of what it held, and waits for the search's end.
  void search(const QString& text) {
    query()->selectAll();
    if (text.isEmpty())
      QTest::keyClick(query(), Qt::Key_Delete);
    else
      QTest::keyClicks(query(), text);
    waitDone();
  }
  void waitDone() { QTRY_VERIFY(!count().isEmpty()); }
};

}  // namespace

class FindAllTest : public QObject {
  Q_OBJECT

 private slots:
  void results_data();
  void results();
  void openingAResult();
  void openingRaisesTheOpenEditor();
  void languageCheckBox();
  void unreadableFilesAreCounted();
  void changesOnDiskShowAtTheNextKey();
  void longListsAreCut();
  void opensFrom_data();
  void opensFrom();
  void escapeGivesTheKeyboardBack();
  void keyboardOrder();
  void followsTheLook();
};

void FindAllTest::results_data() {
  QTest::addColumn<QString>("query");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("count");
  // The name first, then the lines, by language (the home window's keys' order), page and
  // slot; each line once however often it holds the query.
  QTest::newRow("every encoding") << "lambda"
                                  << QStringList{
                                         "Delphi, page 1: Basics, topic Lambda notes",
                                         "Delphi, page 1: Basics, Closures: A lambda here",
                                         "Delphi, page 1: Basics, Closures: and LAMBDA again",
                                         "C++, page 2, Strings: café: Lambda",
                                         "Python, page 1, Functions: return lambda x: x",
                                     }
                                  << "5 matches in 4 topics.";
  QTest::newRow("Windows-1252, letter case")
      << "CAFÉ" << QStringList{"C++, page 2, Strings: café: Lambda"} << "1 match in 1 topic.";
  QTest::newRow("none") << "lambada" << QStringList{} << "No topic contains \"lambada\".";
}

void FindAllTest::results() {
  QFETCH(QString, query);
  QFETCH(QStringList, rows);
  QFETCH(QString, count);
  Fixture f;
  f.open();
  f.search(query);
  QCOMPARE(f.rows(), rows);
  QCOMPARE(f.count(), count);
}

void FindAllTest::openingAResult() {
  Fixture f;
  f.open();
  f.search(QStringLiteral("lambda"));
  // Down goes from the query box into the list; the second row is the first line.
  QTest::keyClick(f.query(), Qt::Key_Down);
  QVERIFY(f.list()->hasFocus());
  QTest::keyClick(f.list(), Qt::Key_Down);
  QTest::keyClick(f.list(), Qt::Key_Return);
  QCOMPARE(editors().size(), 1);
  TEditorForm* e = editors().first();
  QCOMPARE(e->topicPath(), QStringLiteral("./Data/Lg_Delphi/1/topic1.txt"));
  auto* memo = e->findChild<QPlainTextEdit*>("AllText");
  auto* find = e->findChild<QLineEdit*>("STXT");
  QCOMPARE(find->text(), QStringLiteral("lambda"));
  QTextCursor c = memo->textCursor();
  QCOMPARE(c.selectedText(), QStringLiteral("lambda"));
  QCOMPARE(c.block().blockNumber(), 1);
  QCOMPARE(c.selectionStart() - c.block().position(), 2);
  // F3 goes on to the next match in the topic, two lines down.
  QTest::keyClick(memo, Qt::Key_F3);
  c = memo->textCursor();
  QCOMPARE(c.selectedText(), QStringLiteral("LAMBDA"));
  QCOMPARE(c.block().blockNumber(), 3);
}

void FindAllTest::openingRaisesTheOpenEditor() {
  Fixture f;
  f.open();
  f.search(QStringLiteral("lambda"));
  // The name's row, then a line of the same topic: one editor, at the line's match.
  f.list()->setCurrentIndex(f.list()->model()->index(0, 0));
  QTest::keyClick(f.list(), Qt::Key_Return);
  QCOMPARE(editors().size(), 1);
  TEditorForm* first = editors().first();
  QCOMPARE(first->topicPath(), QStringLiteral("./Data/Lg_Delphi/1/topic2.txt"));
  f.list()->setCurrentIndex(f.list()->model()->index(4, 0));
  QTest::keyClick(f.list(), Qt::Key_Return);
  QCOMPARE(editors().size(), 2);
  f.list()->setCurrentIndex(f.list()->model()->index(0, 0));
  QTest::keyClick(f.list(), Qt::Key_Return);
  QCOMPARE(editors().size(), 2);
  QTRY_COMPARE(QApplication::activeWindow(), first);
}

void FindAllTest::languageCheckBox() {
  Fixture f;
  f.h.form.setlanguage(QStringLiteral("Lg_Python"));
  f.open();
  auto* only = f.control<QCheckBox>("OnlyLanguage");
  QVERIFY(!only->isChecked());
  f.search(QStringLiteral("lambda"));
  QCOMPARE(f.rows().size(), 5);
  QTest::mouseClick(only, Qt::LeftButton);
  f.waitDone();
  QCOMPARE(f.rows(), QStringList{"Python, page 1, Functions: return lambda x: x"});
  QCOMPARE(f.count(), QStringLiteral("1 match in 1 topic."));
  QTest::mouseClick(only, Qt::LeftButton);
  f.waitDone();
  QCOMPARE(f.rows().size(), 5);
}

void FindAllTest::unreadableFilesAreCounted() {
  Fixture f;
  // A folder where a topic file belongs exists but cannot be read as a file, whoever runs
  // the test; a missing topic file is no error.
  QVERIFY(QDir().mkpath(topicFile(QStringLiteral("Lg_Java"), 4, 1)));
  QVERIFY(QDir().mkpath(topicFile(QStringLiteral("Lg_CSS"), 1, 9)));
  f.open();
  f.search(QStringLiteral("lambda"));
  QCOMPARE(f.count(), QStringLiteral("5 matches in 4 topics. 2 topic files could not be read."));
  f.search(QStringLiteral("lambada"));
  QCOMPARE(f.count(),
           QStringLiteral("No topic contains \"lambada\". 2 topic files could not be read."));
}

void FindAllTest::changesOnDiskShowAtTheNextKey() {
  Fixture f;
  f.open();
  f.search(QStringLiteral("lambd"));
  QCOMPARE(f.rows().size(), 5);
  // Another program rewrites a topic and renames one while the window is open.
  writeBytes(topicFile(QStringLiteral("Lg_C++"), 2, 3), "no longer\r\nlambda calculus\r\n");
  writeNames(QStringLiteral("Lg_Delphi"), 1,
             {QStringLiteral("Closures"), QStringLiteral("Arrows")});
  QTest::keyClick(f.query(), Qt::Key_A);
  f.waitDone();
  QCOMPARE(f.rows(), (QStringList{
                         "Delphi, page 1: Basics, Closures: A lambda here",
                         "Delphi, page 1: Basics, Closures: and LAMBDA again",
                         "C++, page 2, Strings: lambda calculus",
                         "Python, page 1, Functions: return lambda x: x",
                     }));
}

void FindAllTest::longListsAreCut() {
  Fixture f;
  QByteArray many;
  for (int i = 0; i < TFindAll::kShownRows + 5; ++i)
    many += "x = lambda: " + QByteArray::number(i) + "\r\n";
  writeBytes(topicFile(QStringLiteral("Lg_Html"), 15, 10), many);
  f.open();
  f.search(QStringLiteral("lambda"));
  QCOMPARE(f.list()->model()->rowCount(), TFindAll::kShownRows);
  QCOMPARE(f.count(), QStringLiteral("%1 matches in 5 topics. The first %2 are listed.")
                          .arg(TFindAll::kShownRows + 10)
                          .arg(TFindAll::kShownRows));
}

void FindAllTest::opensFrom_data() {
  QTest::addColumn<QString>("from");
  QTest::newRow("home window") << "home";
  QTest::newRow("home search box, Shift+Enter") << "search box";
  QTest::newRow("editor memo") << "editor";
  QTest::newRow("editor find box") << "editor find box";
}

void FindAllTest::opensFrom() {
  QFETCH(QString, from);
  Fixture f;
  QWidget* target = &f.h.form;
  QString expected;
  if (from == "search box") {
    QTest::keyClick(&f.h.form, Qt::Key_F3);  // opens the search bar with the keyboard in it
    auto* box = f.h.child<QLineEdit>("SearchBox");
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("funct"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    expected = QStringLiteral("funct");
  } else {
    if (from.startsWith("editor")) {
      QTest::mouseClick(f.h.topic(1), Qt::LeftButton);
      QCOMPARE(editors().size(), 1);
      TEditorForm* e = editors().first();
      QVERIFY(QTest::qWaitForWindowActive(e));
      target = e->findChild<QWidget*>(from == "editor" ? "AllText" : "STXT");
      target->setFocus();
    }
    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  }
  QVERIFY(f.window() && f.window()->isVisible());
  QTRY_VERIFY(f.query()->hasFocus());
  QCOMPARE(f.query()->text(), expected);
  if (!expected.isEmpty()) {
    f.waitDone();
    QCOMPARE(f.rows(), QStringList{"Python, page 1, topic Functions"});
  }
}

void FindAllTest::escapeGivesTheKeyboardBack() {
  Fixture f;
  QTest::keyClick(&f.h.form, Qt::Key_F3);
  auto* box = f.h.child<QLineEdit>("SearchBox");
  QTRY_VERIFY(box->hasFocus());
  f.open();
  QTRY_VERIFY(f.query()->hasFocus());
  f.search(QStringLiteral("lambda"));
  QTest::keyClick(f.query(), Qt::Key_Escape);
  QVERIFY(!f.window()->isVisible());
  QTRY_VERIFY(box->hasFocus());
  // A closed window keeps no results; opening it again searches again.
  QCOMPARE(f.list()->model()->rowCount(), 0);
  f.open();
  f.waitDone();
  QCOMPARE(f.rows().size(), 5);
}

void FindAllTest::keyboardOrder() {
  Fixture f;
  f.open();
  f.search(QStringLiteral("lambda"));
  QTRY_VERIFY(f.query()->hasFocus());
  const QStringList expected{"OnlyLanguage", "Results", "winbt_Close", "QueryBox"};
  for (const QString& name : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), name);
  }
  // Every control the keyboard reaches has a name for screen readers.
  for (const char* name : {"QueryBox", "OnlyLanguage", "Results", "winbt_Close"})
    QVERIFY2(
        !QAccessible::queryAccessibleInterface(f.control(name))->text(QAccessible::Name).isEmpty(),
        name);
  // The close label closes the window from the keyboard.
  f.control("winbt_Close")->setFocus();
  QTest::keyClick(f.control("winbt_Close"), Qt::Key_Space);
  QVERIFY(!f.window()->isVisible());
}

void FindAllTest::followsTheLook() {
  Fixture f;
  const auto listColour = [&f] {
    const QImage shot = f.list()->viewport()->grab().toImage();
    return QColor(shot.pixel(shot.width() - 3, shot.height() - 3));
  };
  // A first start writes the light look, which the home window applies just after it opens.
  QTRY_VERIFY(!f.h.form.look().editorsDark);
  f.open();
  QCOMPARE(listColour(), ui::rgb::MemoLight);
  // F4 on the home window switches the open window too.
  QTest::keyClick(&f.h.form, Qt::Key_F4);
  QVERIFY(f.h.form.look().editorsDark);
  QCOMPARE(listColour(), ui::rgb::MemoDark);
}

QUILL_TEST_MAIN(FindAllTest)
#include "tst_findall_window.moc"
