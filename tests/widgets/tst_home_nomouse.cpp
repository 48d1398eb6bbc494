// The home window without a mouse and with a screen reader: F2 on a topic renames it in its
// editor, F3 never sends the keyboard into a search box hidden under the page selector,
// Ctrl+Q quits as Exit does, and empty topic slots are told apart by their places.
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "dialogs/ChangeTopic_u.h"
#include "dialogs/Dialogs.h"
#include "editor/Editor_u.h"
#include "support/announcements.h"
#include "support/testmain.h"
#include "tst_home_support.h"

using home_testing::Home;

namespace {

void press(Home& h, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(h.form.windowHandle(), key, modifiers);
}

struct ActiveHome : Home {
  Dialogs dialogs;
  explicit ActiveHome(const std::function<void()>& prepare = {}) : Home(prepare) {
    form.setDialogs(&dialogs);
    form.activateWindow();
  }
};

QList<TEditorForm*> editors() {
  QList<TEditorForm*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<TEditorForm*>(w)) out << e;
  return out;
}

QString spokenName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

}  // namespace

class HomeNoMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { qDeleteAll(editors()); }
  void f2OnATopicRenamesItInItsEditor();
  void f3NeverFocusesAHiddenSearchBox();
  void ctrlQQuitsAskingEachEditor();
  void exitQuestionsRaiseAndNameTheirTopics();
  void emptySlotsAreNamedByTheirPlaces();
  void searchResultsAreAnnounced();
  void choicesByKeyAreAnnounced_data();
  void choicesByKeyAreAnnounced();
  void themeSwitchIsAnnouncedAndShown();
  void descriptionRingFollowsItsText();
};

void HomeNoMouseTest::f2OnATopicRenamesItInItsEditor() {
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  // Not on a topic: F2 opens nothing.
  h.child("AboutPage")->setFocus();
  press(h, Qt::Key_F2);
  QVERIFY(editors().isEmpty());
  h.topic(4)->setFocus();
  press(h, Qt::Key_F2);
  const QList<TEditorForm*> opened = editors();
  QCOMPARE(opened.size(), 1);
  QCOMPARE(opened[0]->topicAddress(), QStringLiteral("Lg_Delphi/1,4"));
  TTopicEdit* dialog = h.dialogs.TopicEdit.get();
  QTRY_VERIFY(dialog->isVisible());
  QCOMPARE(dialog->opener(), opened[0]);
  QCOMPARE(dialog->linen(), 4);
  // An empty slot offers an empty name to type.
  QCOMPARE(dialog->findChild<QLineEdit*>("name")->text(), QString());
}

void HomeNoMouseTest::f3NeverFocusesAHiddenSearchBox() {
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  QWidget* bar = h.child("SearchPanel");
  QWidget* selector = h.child("PageSelect");
  h.child("pg_pages_view")->setFocus();
  press(h, Qt::Key_Return);
  QVERIFY(selector->isVisible());
  QCOMPARE(QApplication::focusWidget(), h.child("jump_page_1"));
  // The bar opens under the selector; the keyboard stays on the selector's page, and what
  // is typed reaches no box.
  press(h, Qt::Key_F3);
  QVERIFY(bar->isVisible());
  QCOMPARE(QApplication::focusWidget(), h.child("jump_page_1"));
  press(h, Qt::Key_A);
  QCOMPARE(h.child<QLineEdit>("SearchBox")->text(), QString());
  // F3 again closes the bar, the keyboard still on the selector.
  press(h, Qt::Key_F3);
  QVERIFY(bar->isHidden());
  QCOMPARE(QApplication::focusWidget(), h.child("jump_page_1"));
}

void HomeNoMouseTest::ctrlQQuitsAskingEachEditor() {
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  h.topic(2)->setFocus();
  press(h, Qt::Key_Return);
  QCOMPARE(editors().size(), 1);
  TEditorForm* e = editors()[0];
  QTest::keyClicks(e->findChild<QPlainTextEdit*>("AllText"), QStringLiteral("typed"));
  // Cancel keeps the editor, and with it the program; Ctrl+Q from the editor asks the same.
  h.platform.answers = {ui::Answer::Cancel, ui::Answer::Cancel};
  h.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  press(h, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(h.platform.questions.size(), 1);
  QVERIFY(h.form.isVisible());
  QTest::keyClick(e, Qt::Key_Q, Qt::ControlModifier);
  QTRY_COMPARE(h.platform.questions.size(), 2);
  QVERIFY(h.form.isVisible());
  QVERIFY(e->isVisible());
  // No: the editor closes unsaved and the home window with it.
  h.platform.answers = {ui::Answer::No};
  QTest::keyClick(e, Qt::Key_Q, Qt::ControlModifier);
  QTRY_VERIFY(!h.form.isVisible());
  QCOMPARE(h.platform.questions.size(), 3);
}

void HomeNoMouseTest::exitQuestionsRaiseAndNameTheirTopics() {
  ActiveHome h([] {
    QDir().mkpath(QStringLiteral("Data/Lg_Delphi/1"));
    QByteArray lines = "Pointers\r\n";
    for (int k = 2; k <= 10; ++k) lines += "click to create topic\r\n";
    testing_support::writeBytes("Data/Lg_Delphi/1/topics.txt", lines);
  });
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  for (int k : {1, 5}) {
    h.topic(k)->setFocus();
    press(h, Qt::Key_Return);
  }
  QCOMPARE(editors().size(), 2);
  for (TEditorForm* e : editors())
    QTest::keyClicks(e->findChild<QPlainTextEdit*>("AllText"), QStringLiteral("typed"));
  // Each question comes with its editor in front, as the modal loop shows it.
  QList<QWidget*> active;
  QStringList askedFor;  // the address of each editor asked over (it is gone afterwards)
  h.platform.onQuestion = [&](const QString&) {
    QWidget* asker = h.platform.askedBy.last();
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == asker; });
    active << QApplication::activeWindow();
    askedFor << static_cast<TEditorForm*>(asker)->topicAddress();
  };
  h.platform.answers = {ui::Answer::No, ui::Answer::No};
  h.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  press(h, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(h.platform.questions,
           QStringList(2, QStringLiteral("Do you wish to save changes?")));  // as designed
  QCOMPARE(active, h.platform.askedBy);
  // Each names the topic of the editor it was asked over, whichever is asked first.
  const QMap<QString, QString> subjectOf = {
      {QStringLiteral("Lg_Delphi/1,1"), QStringLiteral("Topic \"Pointers\"")},
      {QStringLiteral("Lg_Delphi/1,5"), QStringLiteral("Topic without a name (page 1, topic 5)")}};
  QStringList expected;
  for (const QString& address : askedFor) expected << subjectOf.value(address);
  QCOMPARE(askedFor.size(), 2);
  QCOMPARE(h.platform.subjects, expected);
}

void HomeNoMouseTest::emptySlotsAreNamedByTheirPlaces() {
  Home h([] {
    QDir().mkpath(QStringLiteral("Data/Lg_Delphi/1"));
    QByteArray lines = "Pointers\r\nclick to create topic\r\n\r\n";
    for (int k = 4; k <= 10; ++k) lines += "click to create topic\r\n";
    testing_support::writeBytes("Data/Lg_Delphi/1/topics.txt", lines);
  });
  h.reload();
  QCOMPARE(spokenName(h.topic(1)), QStringLiteral("Pointers"));
  QCOMPARE(spokenName(h.topic(2)), QStringLiteral("Topic 2, click to create topic"));
  QCOMPARE(spokenName(h.topic(3)), QStringLiteral("Topic 3"));
  QCOMPARE(spokenName(h.topic(10)), QStringLiteral("Topic 10, click to create topic"));
}

void HomeNoMouseTest::searchResultsAreAnnounced() {
  ActiveHome h([] {
    QDir().mkpath(QStringLiteral("Data/Lg_Delphi/2"));
    QByteArray lines;
    for (int k = 1; k <= 10; ++k) lines += k == 3 ? "Smart Pointers\r\n" : "\r\n";
    testing_support::writeBytes("Data/Lg_Delphi/2/topics.txt", lines);
  });
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  testing_support::Announcements said;
  auto* box = h.child<QLineEdit>("SearchBox");
  h.label("Option2Image")->setFocus();
  QTest::keyClick(h.label("Option2Image"), Qt::Key_Return);  // the search quick action
  QTest::keyClicks(box, QStringLiteral("pointers"));
  QTest::keyClick(box, Qt::Key_Return);
  // Found again (the one match, once more from the start), and then nothing.
  QTest::keyClick(box, Qt::Key_Return);
  box->setText(QStringLiteral("nothing"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(said.heard, (QStringList{QStringLiteral("Found \"Smart Pointers\", page 2, topic 3."),
                                    QStringLiteral("Found \"Smart Pointers\", page 2, topic 3."),
                                    QStringLiteral("No topic found for \"nothing\".")}));
  QVERIFY(box->hasFocus());  // the keyboard stays in the box
}

void HomeNoMouseTest::choicesByKeyAreAnnounced_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("heard");  // empty: told by the choice's own state change
  QTest::newRow("language, Enter") << "LG_JS" << int(Qt::Key_Return) << "JavaScript, selected.";
  QTest::newRow("language, Space") << "LG_JS" << int(Qt::Key_Space) << "";
  QTest::newRow("page, keypad Enter") << "pg_button_3" << int(Qt::Key_Enter) << "Page 3, selected.";
  QTest::newRow("page selector, Enter") << "jump_page_5" << int(Qt::Key_Return) << "Page 5 shown.";
  QTest::newRow("page selector, Space") << "jump_page_5" << int(Qt::Key_Space) << "Page 5 shown.";
}

void HomeNoMouseTest::choicesByKeyAreAnnounced() {
  QFETCH(QString, control);
  QFETCH(int, key);
  QFETCH(QString, heard);
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  if (control.startsWith("jump_page")) {
    h.child("pg_pages_view")->setFocus();
    press(h, Qt::Key_Return);
  }
  h.child(control)->setFocus();
  testing_support::Announcements said;
  press(h, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(said.heard, heard.isEmpty() ? QStringList() : QStringList{heard});
  // The choice was made once, as a click makes it.
  if (control == "LG_JS") QCOMPARE(h.form.currentLG(), QStringLiteral("Lg_JS"));
  if (control != "LG_JS") QCOMPARE(h.form.currentpage(), heard.contains('3') ? 3 : 5);
  QVERIFY(h.child("PageSelect")->isHidden());
}

void HomeNoMouseTest::themeSwitchIsAnnouncedAndShown() {
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  QTRY_VERIFY(!h.child<QTimer>("TIMERDELAYED")->isActive());  // the saved look applied
  QAccessibleInterface* theme = QAccessible::queryAccessibleInterface(h.label("Option1Image"));
  QCOMPARE(theme->role(), QAccessible::Button);
  QCOMPARE(theme->text(QAccessible::Name), QStringLiteral("Theme"));
  QVERIFY(theme->state().checkable);
  QVERIFY(theme->state().checked);  // pressed: the light look of a first start
  testing_support::Announcements said;
  press(h, Qt::Key_F4);
  QVERIFY(!theme->state().checked);
  h.label("Option1Image")->setFocus();
  press(h, Qt::Key_Return);
  QVERIFY(theme->state().checked);
  QCOMPARE(said.heard, (QStringList{QStringLiteral("Dark look."), QStringLiteral("Light look.")}));
}

void HomeNoMouseTest::descriptionRingFollowsItsText() {
  ActiveHome h;
  QVERIFY(QTest::qWaitForWindowActive(&h.form));
  QLabel* about = h.label("AboutPage");
  about->setFocus();
  press(h, Qt::Key_Left);  // a key: the ring shows
  QWidget* ring = h.child("FocusMark");
  QVERIFY(ring->isVisible());
  const int before = ring->width();
  // Another window writes a longer description; the reload shows it, and the ring takes its
  // width.
  QByteArray lines = "A much longer description of the first page than before\r\n";
  for (int n = 2; n <= 15; ++n) lines += "\r\n";
  testing_support::writeBytes("Data/Lg_Delphi/aboutpages.txt", lines);
  h.reload();
  QCOMPARE(about->text(),
           QStringLiteral("A much longer description of the first page than before"));
  const int textWidth = about->fontMetrics().horizontalAdvance(about->text());
  QVERIFY2(ring->width() > before && ring->width() >= textWidth,
           qPrintable(QStringLiteral("ring %1, text %2").arg(ring->width()).arg(textWidth)));
}

QUILL_TEST_MAIN(HomeNoMouseTest)
#include "tst_home_nomouse.moc"
