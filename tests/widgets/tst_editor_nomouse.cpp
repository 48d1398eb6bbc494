// The editor without a mouse and with a screen reader: every control Tab reaches, in order;
// F2 renaming, Ctrl+R restoring, Ctrl+W closing, Ctrl+Q asking to quit, Shift+F3 finding
// backwards, Escape leaving the find box; and the unsaved mark in the window's title.
#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include "dialogs/ChangeTopic_u.h"
#include "support/announcements.h"
#include "support/testmain.h"
#include "tst_editor_fixture.h"

using namespace editor_tests;
using testing_support::writeBytes;

namespace {

QString focusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

// What a screen reader reads of an editor when its text gets the keyboard: the window's title
// and the text's name, as they stand at that moment.
class FocusHeard : public QObject {
 public:
  explicit FocusHeard(TEditorForm* e) : editor_(e) { memo(e)->installEventFilter(this); }
  QStringList heard;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn)
      heard << editor_->windowHandle()->title() + " | " + memo(editor_)->accessibleName();
    return false;
  }

 private:
  TEditorForm* editor_;
};

}  // namespace

class EditorNoMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void tabReachesEveryControlInOrder();
  void titleAndF2Rename_data();
  void titleAndF2Rename();
  void newNameIsThereAsTheKeyboardComesBack();
  void ctrlRRestoresAfterAsking();
  void windowKeysFromEveryControl_data();
  void windowKeysFromEveryControl();
  void shiftF3FindsBackwardsAndEscapeLeavesTheFindBox();
  void titleShowsUnsavedText();
  void resultsAreAnnounced();
};

void EditorNoMouseTest::tabReachesEveryControlInOrder() {
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("text"));
  QVERIFY(e);
  typeAtEnd(e, QStringLiteral("!"));  // Restore takes the focus only while it can be pressed
  memo(e)->setFocus();
  const QStringList expected = {"TrackBar1", "FontBox", "ReadOnly", "AutoSave",  "SaveBt",
                                "BtRestore", "STXT",    "SearchBt", "TitleInfo", "AllText"};
  QStringList reached;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    press(e, Qt::Key_Tab);
    reached << focusName();
  }
  QCOMPARE(reached, expected);
  // A click on a button leaves the keyboard where it was.
  QTest::mouseClick(button(e, "SearchBt"), Qt::LeftButton);
  QVERIFY(!button(e, "SearchBt")->hasFocus());
}

void EditorNoMouseTest::titleAndF2Rename_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("key");
  for (const char* name : {"AllText", "TrackBar1", "FontBox", "AutoSave", "STXT", "SaveBt"})
    QTest::newRow(name) << name << int(Qt::Key_F2);
  QTest::newRow("Enter on the title") << "TitleInfo" << int(Qt::Key_Return);
  QTest::newRow("Space on the title") << "TitleInfo" << int(Qt::Key_Space);
}

void EditorNoMouseTest::titleAndF2Rename() {
  QFETCH(QString, from);
  QFETCH(int, key);
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("text"));
  QVERIFY(e);
  e->findChild<QWidget*>(from)->setFocus();
  press(e, Qt::Key(key));
  TTopicEdit* dialog = f.dialogs.TopicEdit.get();
  QTRY_VERIFY(dialog->isVisible());
  QCOMPARE(dialog->opener(), e);
  QCOMPARE(dialog->linen(), 7);
  QCOMPARE(dialog->findChild<QLineEdit*>("name")->text(), QStringLiteral("Pointers"));
  QCOMPARE(e->memoText(), QStringLiteral("text"));  // the key typed nothing
}

void EditorNoMouseTest::newNameIsThereAsTheKeyboardComesBack() {
  Fixture f;
  QByteArray names;
  for (int i = 1; i <= 10; ++i) names += "topic " + QByteArray::number(i) + "\r\n";
  writeBytes(QStringLiteral("./Data/Lg_Delphi/3/topics.txt"), names);
  TEditorForm* e = activeEditor(f, QStringLiteral("text"));
  QVERIFY(e);
  press(e, Qt::Key_F2);
  TTopicEdit* dialog = f.dialogs.TopicEdit.get();
  QTRY_VERIFY(dialog->isActiveWindow());
  auto* name = dialog->findChild<QLineEdit*>("name");
  QTest::keyClicks(name, QStringLiteral("Generics"));
  FocusHeard said(e);
  QTest::keyClick(name, Qt::Key_Return);
  QVERIFY(!dialog->isVisible());
  // The desktop gives the keyboard back to the editor as the dialog goes; what is read then
  // is the new name, not the old one that a later tick of the Check timer would replace.
  e->activateWindow();
  QTRY_VERIFY(!said.heard.isEmpty());
  QCOMPARE(said.heard.first(), QStringLiteral("Generics - Quillnote | Generics"));
}

void EditorNoMouseTest::ctrlRRestoresAfterAsking() {
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("saved"));
  QVERIFY(e);
  // Nothing to restore: nothing is asked.
  press(e, Qt::Key_R, Qt::ControlModifier);
  QVERIFY(f.platform.questions.isEmpty());
  typeAtEnd(e, QStringLiteral(" typed"));
  f.platform.answers = {ui::Answer::No, ui::Answer::Yes};
  press(e, Qt::Key_R, Qt::ControlModifier);
  QCOMPARE(f.platform.questions.size(), 1);
  QCOMPARE(e->memoText(), QStringLiteral("saved typed"));
  // From the restore button itself, Enter presses it.
  button(e, "BtRestore")->setFocus();
  press(e, Qt::Key_Return);
  QCOMPARE(f.platform.questions.size(), 2);
  QCOMPARE(e->memoText(), QStringLiteral("saved"));
  QVERIFY(!dirty(e));
}

void EditorNoMouseTest::windowKeysFromEveryControl_data() {
  QTest::addColumn<QString>("control");
  for (const char* name : {"AllText", "TrackBar1", "FontBox", "ReadOnly", "STXT", "SaveBt"})
    QTest::newRow(name) << name;
}

void EditorNoMouseTest::windowKeysFromEveryControl() {
  QFETCH(QString, control);
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("text"));
  QVERIFY(e);
  QSignalSpy quit(e, &TEditorForm::quitRequested);
  e->findChild<QWidget*>(control)->setFocus();
  press(e, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(quit.size(), 1);
  // Ctrl+W closes as the close button does: unsaved text is asked about first, and Cancel
  // keeps the window.
  typeAtEnd(e, QStringLiteral("!"));
  e->findChild<QWidget*>(control)->setFocus();
  f.platform.answers = {ui::Answer::Cancel};
  press(e, Qt::Key_W, Qt::ControlModifier);
  QCOMPARE(f.platform.questions, QStringList{QStringLiteral("Do you wish to save changes?")});
  QVERIFY(e->isVisible());
  f.platform.answers = {ui::Answer::No};
  QPointer<TEditorForm> alive(e);
  press(e, Qt::Key_W, Qt::ControlModifier);
  QTRY_VERIFY(!alive);
  QCOMPARE(f.platform.questions.size(), 2);
}

void EditorNoMouseTest::shiftF3FindsBackwardsAndEscapeLeavesTheFindBox() {
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("one two\nONE three one"));
  QVERIFY(e);
  press(e, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("one"));
  // Before the first occurrence there is none: Shift+F3 goes round to the last one.
  struct Step {
    Qt::KeyboardModifiers modifiers;
    int at;  // where the selection starts
  };
  const Step steps[] = {{Qt::ShiftModifier, 18}, {Qt::ShiftModifier, 8}, {Qt::ShiftModifier, 0},
                        {Qt::ShiftModifier, 18}, {Qt::NoModifier, 0},    {Qt::ShiftModifier, 18}};
  for (const Step& s : steps) {
    press(e, Qt::Key_F3, s.modifiers);
    QCOMPARE(memo(e)->textCursor().selectionStart(), s.at);
    QCOMPARE(selected(e).toLower(), QStringLiteral("one"));
    QVERIFY(e->findChild<QLineEdit*>("STXT")->hasFocus());  // started in the box, stays there
  }
  QCOMPARE(label(e, "FindText")->text(), QStringLiteral("Text found on 2 lines."));
  // Escape goes back to the text, its selection kept; the find box keeps its text.
  press(e, Qt::Key_Escape);
  QVERIFY(memo(e)->hasFocus());
  QCOMPARE(memo(e)->textCursor().selectionStart(), 18);
  QCOMPARE(e->findChild<QLineEdit*>("STXT")->text(), QStringLiteral("one"));
  // Nothing found: nothing selected moves.
  e->findChild<QLineEdit*>("STXT")->setText(QStringLiteral("four"));
  press(e, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(memo(e)->textCursor().selectionStart(), 18);
  QCOMPARE(label(e, "FindText")->text(), QStringLiteral("No matches for \"four\" found."));
}

void EditorNoMouseTest::titleShowsUnsavedText() {
  Fixture f;
  writeBytes(kTopic7, savedBytes(QStringLiteral("text")));
  TEditorForm* e = f.open(7, QStringLiteral("Arrays [*] and lists"));
  QCOMPARE(e->windowHandle()->title(), QStringLiteral("Arrays [*] and lists - Quillnote"));
  typeAtEnd(e, QStringLiteral("!"));
  QCOMPARE(e->windowHandle()->title(), QStringLiteral("Arrays [*] and lists* - Quillnote"));
  QVERIFY(e->SaveText());
  QCOMPARE(e->windowHandle()->title(), QStringLiteral("Arrays [*] and lists - Quillnote"));
}

void EditorNoMouseTest::resultsAreAnnounced() {
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("one\ntwo one"));
  QVERIFY(e);
  testing_support::Announcements said;
  // A find from the box, found and not found, the keyboard staying in the box.
  press(e, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("one"));
  press(e, Qt::Key_Return);
  press(e, Qt::Key_Return);
  e->findChild<QLineEdit*>("STXT")->setText(QStringLiteral("three"));
  press(e, Qt::Key_Return);
  QVERIFY(e->findChild<QLineEdit*>("STXT")->hasFocus());
  // A save, then one that fails: the topic's file has become a folder (the question whether
  // to replace it answered Yes).
  typeAtEnd(e, QStringLiteral("!"));
  press(e, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(QFile::remove(kTopic7));
  QVERIFY(QDir().mkdir(kTopic7));
  typeAtEnd(e, QStringLiteral("?"));
  f.platform.answers = {ui::Answer::Yes};
  press(e, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(f.dialogs.ErrorFrame->isVisible());
  const QString failure =
      noticeLine(f.dialogs, "errortext") + u' ' + noticeLine(f.dialogs, "errortext2");
  QCOMPARE(said.heard, (QStringList{QStringLiteral("Text found on 2 lines."),
                                    QStringLiteral("Text found on 2 lines."),
                                    QStringLiteral("No matches for \"three\" found."),
                                    QStringLiteral("Saved!"), failure}));
  QVERIFY(failure.startsWith(QStringLiteral("The topic could not be saved.")));
}

QUILL_TEST_MAIN(EditorNoMouseTest)
#include "tst_editor_nomouse.moc"
