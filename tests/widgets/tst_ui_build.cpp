// The builder every window is made by: a table's controls come out in its order, the frame's
// last pieces where rows put them, each control in its panel and its member, its handler
// connected through the standard error report; a member of another kind is refused.
#include <QtTest>
#include <stdexcept>

#include "support/fakeplatform.h"
#include "support/testmain.h"
#include "ui/build.h"

namespace {

// A window built from a table, with a member for each control the table keeps.
struct TestWindow : QWidget {
  QLabel* picture = nullptr;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;
  QWidget* panel = nullptr;
  QLineEdit* edit = nullptr;
  QCheckBox* box = nullptr;
  QTimer* timer = nullptr;
  QStringList called;

  void pictureClick() { called << "picture"; }
  void buttonClick() { called << "button"; }
  void boxClick() { called << "box"; }
  void timerTick() { throw std::runtime_error("tick failed"); }
  void group() { called << "group"; }

  TestWindow() { resize(300, 200); }
};

using ui::Kind;
using Row = ui::Row<TestWindow>;

constexpr Row kControls[] = {
    {.kind = Kind::Picture,
     .name = "picture",
     .rect = {0, 0, 300, 200},
     .keep = &TestWindow::picture,
     .handler = &TestWindow::pictureClick},
    {.kind = Kind::Frame, .frame = {.title = "Test", .minimise = true}},
    {.kind = Kind::Label,
     .name = "label",
     .rect = {10, 30, 0, 0},
     .text = "Text",
     .keep = &TestWindow::label},
    {.kind = Kind::FrameMenu},
    {.kind = Kind::FlatButton,
     .name = "button",
     .rect = {10, 60, 50, 20},
     .text = "Go",
     .keep = &TestWindow::button,
     .handler = &TestWindow::buttonClick},
    {.kind = Kind::FrameBottom},
    {.kind = Kind::Panel, .name = "panel", .rect = {100, 100, 150, 50}, .keep = &TestWindow::panel},
    {.kind = Kind::Edit,
     .name = "edit",
     .rect = {5, 5, 100, 20},
     .placeholder = "Type",
     .keep = &TestWindow::edit,
     .in = &TestWindow::panel},
    {.kind = Kind::CheckBox,
     .name = "box",
     .rect = {10, 90, 20, 20},
     .keep = &TestWindow::box,
     .handler = &TestWindow::boxClick},
    {.kind = Kind::Group, .make = &TestWindow::group},
    {.kind = Kind::Timer,
     .name = "timer",
     .interval = 500,
     .keep = &TestWindow::timer,
     .handler = &TestWindow::timerTick},
};

// The object names of the window's controls, in the order they lie, bottom first.
QStringList stacking(const QWidget& window) {
  QStringList names;
  for (QObject* o : window.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow()) names << w->objectName();
  }
  return names;
}

}  // namespace

class UiBuildTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsInTableOrder();
  void frameLastPiecesFollowFrameWithoutRows();
  void handlersReachTheirMethods();
  void memberOfAnotherKindIsRefused();
};

void UiBuildTest::controlsInTableOrder() {
  TestWindow w;
  ui::Chrome* chrome = ui::build(&w, kControls);
  QVERIFY(chrome);
  const QStringList frame = {"border",         "Application_Title", "winbt_Close",
                             "winbt_minimise", "borderL",           "borderR"};
  const QStringList expected = QStringList{"picture"} + frame +
                               QStringList{"label", "CloseMN", "button", "borderB", "panel", "box"};
  QCOMPARE(stacking(w), expected);
  QCOMPARE(w.edit->parentWidget(), w.panel);
  QCOMPARE(w.edit->placeholderText(), QStringLiteral("Type"));
  QCOMPARE(w.label->text(), QStringLiteral("Text"));
  QCOMPARE(w.label->pos(), QPoint(10, 30));
  QVERIFY(w.label->width() > 0);  // sized to its text
  QCOMPARE(w.timer->interval(), 500);
  QVERIFY(!w.timer->isActive());
  QCOMPARE(w.called, QStringList{"group"});
}

void UiBuildTest::frameLastPiecesFollowFrameWithoutRows() {
  static constexpr Row kPlain[] = {
      {.kind = Kind::Frame, .frame = {.title = "Test", .minimise = true}},
      {.kind = Kind::Label, .name = "label", .rect = {10, 30, 20, 20}, .keep = &TestWindow::label},
  };
  TestWindow w;
  ui::build(&w, kPlain);
  QCOMPARE(stacking(w), (QStringList{"border", "Application_Title", "winbt_Close", "winbt_minimise",
                                     "borderL", "borderR", "borderB", "CloseMN", "label"}));
}

void UiBuildTest::handlersReachTheirMethods() {
  testing_support::FakePlatform platform;
  TestWindow w;
  ui::build(&w, kControls);
  QTest::mouseClick(w.picture, Qt::LeftButton);
  w.button->click();
  w.box->click();
  QCOMPARE(w.called, (QStringList{"group", "picture", "button", "box"}));
  // A handler's error ends at the standard error report, not in the toolkit.
  QVERIFY(QMetaObject::invokeMethod(w.timer, "timeout"));
  QCOMPARE(platform.errors, QStringList{"tick failed."});
}

void UiBuildTest::memberOfAnotherKindIsRefused() {
  static constexpr Row kWrong[] = {
      {.kind = Kind::Label, .name = "label", .keep = &TestWindow::button},
  };
  TestWindow w;
  QVERIFY_THROWS_EXCEPTION(std::logic_error, ui::build(&w, kWrong));
  QVERIFY(!w.button);
}

QUILL_TEST_MAIN(UiBuildTest)
#include "tst_ui_build.moc"
