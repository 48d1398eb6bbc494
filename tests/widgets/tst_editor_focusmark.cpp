// The focus mark in the editor and the dialogs: each control that draws no clear mark of its
// own is ringed in the home window's green when the keyboard reaches it, in both looks, and
// not while the window is used with the mouse.
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "dialogs/About_u.h"
#include "dialogs/Error_u.h"
#include "support/testmain.h"
#include "tst_editor_fixture.h"
#include "ui/look.h"

using namespace editor_tests;

namespace {

// Pixels in the ring's colour on `control` and the few pixels around it, as the window shows
// them.
int ringPixels(QWidget* control) {
  QWidget* window = control->window();
  const QImage shot = window->grab().toImage();
  const qreal scale = shot.devicePixelRatio();
  const QRect around =
      QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-5, -5, 5, 5);
  int n = 0;
  for (int y = around.top(); y <= around.bottom(); ++y) {
    for (int x = around.left(); x <= around.right(); ++x) {
      const QPoint at(qRound(x * scale), qRound(y * scale));
      if (shot.rect().contains(at) && shot.pixelColor(at) == ui::rgb::Highlight) ++n;
    }
  }
  return n;
}

// Presses Tab in `window` until `control` has the focus; false when it is never reached.
bool tabTo(QWidget* window, QWidget* control) {
  for (int i = 0; i < 15 && !control->hasFocus(); ++i)
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  return control->hasFocus();
}

}  // namespace

class EditorFocusMarkTest : public QObject {
  Q_OBJECT

 private slots:
  void editorControlsRingedByKeyboard_data();
  void editorControlsRingedByKeyboard();
  void dialogButtonsRingedByKeyboard_data();
  void dialogButtonsRingedByKeyboard();
};

void EditorFocusMarkTest::editorControlsRingedByKeyboard_data() {
  QTest::addColumn<bool>("light");
  QTest::addColumn<QString>("control");
  for (const bool light : {false, true}) {
    for (const char* name :
         {"TrackBar1", "ReadOnly", "AutoSave", "SaveBt", "BtRestore", "SearchBt", "TitleInfo"}) {
      QTest::addRow("%s %s", light ? "light" : "dark", name) << light << QString::fromLatin1(name);
    }
  }
}

void EditorFocusMarkTest::editorControlsRingedByKeyboard() {
  QFETCH(bool, light);
  QFETCH(QString, control);
  Fixture f;
  TEditorForm* e = activeEditor(f, QStringLiteral("text"));
  QVERIFY(e);
  if (light) e->applyLightTheme();
  typeAtEnd(e, QStringLiteral("!"));  // Restore takes the focus only while it can be pressed
  auto* target = e->findChild<QWidget*>(control);
  QVERIFY(target);
  QCOMPARE(ringPixels(target), 0);

  QVERIFY(tabTo(e, target));
  QVERIFY2(ringPixels(target) > 20, "no ring around the control the keyboard reached");

  // Back to the mouse: a click in the text takes the ring away.
  QTest::mouseClick(memo(e)->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QTRY_VERIFY(memo(e)->hasFocus());
  QCOMPARE(ringPixels(target), 0);
}

void EditorFocusMarkTest::dialogButtonsRingedByKeyboard_data() {
  QTest::addColumn<QString>("dialog");
  QTest::newRow("about: Return") << QStringLiteral("about");
  QTest::newRow("message: Sure!") << QStringLiteral("message");
}

// A dialog opens with the keyboard on its only button and no ring; Tab, which keeps the
// focus there, shows the ring.
void EditorFocusMarkTest::dialogButtonsRingedByKeyboard() {
  QFETCH(QString, dialog);
  Fixture f;
  QWidget* window = nullptr;
  if (dialog == "about") {
    f.dialogs.AboutApp->ShowAbout();
    window = f.dialogs.AboutApp.get();
  } else {
    f.dialogs.ErrorFrame->StartHandle(QStringLiteral("error"), QStringLiteral("a"),
                                      QStringLiteral("b"), QStringLiteral("Sure!"));
    window = f.dialogs.ErrorFrame.get();
  }
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  auto* button = qobject_cast<QPushButton*>(window->focusWidget());
  QVERIFY(button);
  QCOMPARE(ringPixels(button), 0);

  QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  QVERIFY(button->hasFocus());
  QVERIFY2(ringPixels(button) > 20, "no ring around the button the keyboard is on");
}

QUILL_TEST_MAIN(EditorFocusMarkTest)
#include "tst_editor_focusmark.moc"
