// Start-up of the home window in an empty working directory: the window itself, the data
// tree it creates, page 1 of the first language, and a program that, left alone, neither
// writes to disk nor repaints.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "support/livetemporary.h"
#include "support/maketree.h"
#include "support/testmain.h"
#include "tst_home_support.h"
#include "ui/build.h"
#include "ui/look.h"

using home_testing::Home;

namespace {

// Counts paint events of `root` and everything inside it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Paint && obj->isWidgetType()) {
      auto* w = static_cast<QWidget*>(obj);
      if (w == root_ || root_->isAncestorOf(w)) ++count;
    }
    return false;
  }

 private:
  QWidget* root_;
};

}  // namespace

class HomeStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void showsFirstPageOfFirstLanguage();
  void createsTheDataTree();
  void placesControls_data();
  void placesControls();
  void laterControlsLieOverEarlierOnes();
  void bootstrapErrorIsReportedOnceAndWindowOpens();
  void languageInTheWayEndsTheBootstrapBeforeTheThemeFile();
  void languageChosenBeforeItIsMadeIsMadeFirst();
  void idleReloadsWriteNothing();
  void idleReloadsRepaintNothing();
  void staleTemporariesGoOnceTheWindowIsUp();
};

void HomeStartupTest::showsFirstPageOfFirstLanguage() {
  Home h;
  TQuillnoteForm& f = h.form;
  QCOMPARE(f.windowTitle(), QStringLiteral("Quillnote"));
  QCOMPARE(h.label("Application_Title")->text(), QStringLiteral("Quillnote - Home"));
  QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(f.size(), QSize(550, 645));
  QCOMPARE(f.minimumSize(), QSize(550, 645));
  QCOMPARE(f.maximumWidth(), 550);
  QCOMPARE(f.font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(f.font().pixelSize(), 11);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QVERIFY(qAbs(f.geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(f.geometry().center().y() - screen.center().y()) <= 1);

  QCOMPARE(f.currentLG(), QStringLiteral("Lg_Delphi"));
  QCOMPARE(f.currentpage(), 1);
  QCOMPARE(h.captions(), home_testing::repeated("click to create topic", 10));
  QCOMPARE(h.label("AboutPage")->text(), QStringLiteral("click to edit page description"));
  QCOMPARE(h.hints(), home_testing::repeated("click to edit page description", 15));
  for (int n = 1; n <= 15; ++n)
    QCOMPARE(h.label(QStringLiteral("page_txt_%1").arg(n))->text(), QString::number(n));
  QCOMPARE(h.label("pg_pages_view")->toolTip(), QStringLiteral("Page Selector"));
  QVERIFY(h.platform.errors.isEmpty());

  // The panels of later features wait, hidden, where they will open.
  QWidget* search = f.findChild<QWidget*>("SearchPanel");
  QWidget* selector = f.findChild<QWidget*>("PageSelect");
  QCOMPARE(search->geometry(), QRect(87, 580, 358, 41));
  QCOMPARE(selector->geometry(), QRect(47, 172, 434, 449));
  QVERIFY(search->isHidden());
  QVERIFY(selector->isHidden());

  // Timers with their designed periods; the theme timer runs once and stops.
  const QList<std::pair<QString, int>> timers = {
      {"AutoReload", 500}, {"TIMERDELAYED", 10}, {"BHighLight", 10}, {"HighLight2sec", 2000}};
  for (const auto& [name, interval] : timers) {
    auto* t = f.findChild<QTimer*>(name);
    QVERIFY2(t, qPrintable(name));
    QCOMPARE(t->interval(), interval);
  }
  QTRY_VERIFY(!h.child<QTimer>("TIMERDELAYED")->isActive());
  QTRY_VERIFY(!h.child<QTimer>("BHighLight")->isActive());
  for (int k = 1; k <= 10; ++k) QCOMPARE(ui::textColor(h.topic(k)), ui::sys::InactiveBorder);
  QVERIFY(h.child<QTimer>("AutoReload")->isActive());
}

void HomeStartupTest::createsTheDataTree() {
  Home h;
  const QStringList keys = {"Lg_Delphi", "Lg_C++",  "Lg_GM2", "Lg_Python", "Lg_JS",
                            "Lg_C#",     "Lg_Java", "Lg_CSS", "Lg_Html"};
  const QByteArray topics = home_testing::crlf(home_testing::repeated("click to create topic", 10));
  const QByteArray about =
      home_testing::crlf(home_testing::repeated("click to edit page description", 15));
  const QByteArray icons = home_testing::crlf(home_testing::repeated("0", 15));
  for (const QString& key : keys) {
    QCOMPARE(testing_support::readBytes("Data/" + key + "/aboutpages.txt"), about);
    QCOMPARE(testing_support::readBytes("Data/" + key + "/pageicons.txt"), icons);
    for (int n = 1; n <= 15; ++n)
      QCOMPARE(testing_support::readBytes(home_testing::page(key, n) + "/topics.txt"), topics);
  }
  QVERIFY(QDir("Data/UserSettings").isEmpty());
  QCOMPARE(testing_support::readBytes("Data/options.dat"), QByteArray("light\r\n"));
  QCOMPARE(QDir("Data").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 10);
}

void HomeStartupTest::placesControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("rect");
  QTest::newRow("first page dot") << "pg_button_1" << QRect(51, 172, 22, 22);
  QTest::newRow("last page dot") << "pg_button_15" << QRect(443, 172, 22, 22);
  QTest::newRow("page number 9") << "page_txt_9" << QRect(282, 175, 8, 16);
  QTest::newRow("page number 10") << "page_txt_10" << QRect(306, 175, 16, 16);
  QTest::newRow("page number 15") << "page_txt_15" << QRect(446, 175, 16, 16);
  QTest::newRow("first circle") << "LG_Chash" << QRect(88, 103, 34, 34);
  QTest::newRow("last circle") << "LG_Html" << QRect(407, 103, 34, 34);
  QTest::newRow("logo") << "LG_Image_Delphi" << QRect(255, 110, 20, 21);
  QTest::newRow("C++ logo, a pixel higher") << "LG_Image_Cplus" << QRect(294, 109, 20, 21);
  QTest::newRow("first topic") << "Topic_1" << QRect(48, 280, 433, 24);
  QTest::newRow("last topic") << "Topic_10" << QRect(48, 550, 433, 24);
  QTest::newRow("wallpaper") << "BackGround" << QRect(-6, 0, 556, 645);
  QTest::newRow("description") << "AboutPage" << QRect(0, 229, 537, 23);
  QTest::newRow("footer") << "copyright" << QRect(8, 627, 537, 23);
  QTest::newRow("scratch picture") << "temp" << QRect(800, 56, 33, 22);
  QTest::newRow("title strip") << "border" << QRect(0, 0, 550, 25);
  QTest::newRow("close") << "winbt_Close" << QRect(530, 0, 20, 25);
  QTest::newRow("minimise") << "winbt_minimise" << QRect(510, 0, 20, 25);
  QTest::newRow("bottom strip") << "borderB" << QRect(-7, 642, 560, 3);
  QTest::newRow("menu corner") << "CloseMN" << QRect(2, 0, 23, 25);
}

void HomeStartupTest::placesControls() {
  QFETCH(QString, name);
  QFETCH(QRect, rect);
  Home h;
  QWidget* w = h.form.findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  QCOMPARE(w->geometry(), rect);
}

void HomeStartupTest::laterControlsLieOverEarlierOnes() {
  Home h;
  const QList<std::pair<QPoint, QString>> hits = {
      {QPoint(265, 120), "LG_Image_Delphi"},  // logo over its circle over the wallpaper
      {QPoint(60, 125), "BackGround"},        // beside the circles: only the wallpaper
      {QPoint(100, 292), "Topic_1"},
      {QPoint(540, 12), "winbt_Close"},
      {QPoint(8, 12), "CloseMN"},  // the menu corner over the title strip
      {QPoint(1, 300), "borderL"},
      {QPoint(300, 643), "borderB"},
      {QPoint(62, 183), "page_txt_1"},  // the number over its dot
  };
  for (const auto& [at, name] : hits) {
    QWidget* w = h.form.childAt(at);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->objectName(), name);
  }
  // The title text is centred over the strip.
  QLabel* title = h.label("Application_Title");
  QVERIFY(title->width() > 50);
  QCOMPARE(title->height(), 19);
  QVERIFY(qAbs(title->geometry().center().x() - 275) <= 1);
}

void HomeStartupTest::bootstrapErrorIsReportedOnceAndWindowOpens() {
  testing_support::WorkDir dir;
  testing_support::writeBytes("Data", "not a folder");  // the data root cannot be created
  testing_support::FakePlatform platform;
  TQuillnoteForm form;
  QCOMPARE(
      platform.errors,
      QStringList{"The folder Data could not be made: something else of that name is in the way."});
  // The step ended there: no page was selected and no theme file written.
  QCOMPARE(form.currentpage(), 0);
  QCOMPARE(form.findChild<QPushButton*>("Topic_1")->text(), QStringLiteral("< Topic >"));
  QCOMPARE(form.findChild<QLabel*>("AboutPage")->text(),
           QStringLiteral("<insert page description>"));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The reloads that follow find no page and report nothing more; the theme applied just
  // after start-up reads no theme file and makes none (a file made with the empty text read
  // would keep the dark look on every later start).
  QTRY_COMPARE(form.findChild<QPushButton*>("Topic_1")->text(), QStringLiteral("click to create"));
  QVERIFY(!form.findChild<QTimer*>("TIMERDELAYED")->isActive());
  QCOMPARE(
      platform.errors,
      QStringList{"The folder Data could not be made: something else of that name is in the way."});
  QCOMPARE(testing_support::readBytes("Data"), QByteArray("not a folder"));
}

// A file where a language folder belongs: the bootstrap ends there, as the languages come in
// order, and the steps after it, the theme file included, are skipped.
void HomeStartupTest::languageInTheWayEndsTheBootstrapBeforeTheThemeFile() {
  testing_support::WorkDir dir;
  QDir().mkpath("Data");
  testing_support::writeBytes("Data/Lg_GM2", "");
  testing_support::FakePlatform platform;
  TQuillnoteForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.waitForDataTree();
  QTRY_VERIFY(!form.findChild<QTimer*>("TIMERDELAYED")->isActive());
  QCOMPARE(platform.errors,
           QStringList{"The language folder Data/Lg_GM2 could not be made: something else of "
                       "that name is in the way."});
  QVERIFY(!QFile::exists("Data/options.dat"));
  QCOMPARE(QDir("Data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
           QStringList({"Lg_C++", "Lg_Delphi", "Lg_GM2", "UserSettings"}));
  QCOMPARE(form.currentpage(), 0);
}

// On a first start the window shows before the other languages are made beside it: one chosen
// before its turn is made first, never shown missing.
void HomeStartupTest::languageChosenBeforeItIsMadeIsMadeFirst() {
  testing_support::WorkDir dir;
  testing_support::FakePlatform platform;
  TQuillnoteForm form;  // no event has run: the rest is not even started
  QVERIFY(!QFile::exists("Data/Lg_Html"));
  form.setlanguage(QStringLiteral("Lg_Html"));
  QCOMPARE(form.currentLG(), QStringLiteral("Lg_Html"));
  for (int k = 1; k <= 10; ++k)
    QCOMPARE(form.topicCaption(k), QStringLiteral("click to create topic"));
  QVERIFY(QFile::exists("Data/Lg_Html/1/topics.txt"));
  form.SetPage(15);
  QCOMPARE(form.topicCaption(10), QStringLiteral("click to create topic"));
  form.waitForDataTree();
  QVERIFY(platform.errors.isEmpty());
  QCOMPARE(QDir("Data").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 10);
}

void HomeStartupTest::idleReloadsWriteNothing() {
  Home h;
  QVERIFY(h.waitTicks(1));
  const auto before = home_testing::snapshot(h.dir.path());
  QCOMPARE(before.size(), 300);  // folders and files of the new tree
  QVERIFY(h.waitTicks(3));
  QCOMPARE(home_testing::snapshot(h.dir.path()), before);
}

void HomeStartupTest::idleReloadsRepaintNothing() {
  Home h;
  QVERIFY(QTest::qWaitForWindowExposed(&h.form));
  QVERIFY(h.waitTicks(1));
  PaintCounter paints(&h.form);
  QVERIFY(h.waitTicks(3));
  QCOMPARE(paints.count, 0);
  // A changed name is painted by the next reload.
  testing_support::writeBytes(home_testing::page("Lg_Delphi", 1) + "/topics.txt", "Loops\r\n");
  QTRY_COMPARE(h.topic(1)->text(), QStringLiteral("Loops"));
  QTRY_VERIFY(paints.count > 0);
}

// Temporary files that saves killed in an earlier run left behind are removed beside the
// window, not on the way to it; a save in progress elsewhere and the user's own hidden files
// stay.
void HomeStartupTest::staleTemporariesGoOnceTheWindowIsUp() {
  testing_support::WorkDir dir;
  testing_support::makeDataTree();
  const QStringList stale = {QStringLiteral("Data/Lg_Delphi/1/.topic1.txt.~4242-1"),
                             QStringLiteral("Data/UserSettings/.options.txt.~4242-2")};
  for (const QString& path : stale) testing_support::writeBytes(path, "left by a kill");
  const QString unrelated = QStringLiteral("Data/Lg_Delphi/1/.notes");
  testing_support::writeBytes(unrelated, "the user's own");
  const QString inProgress = QStringLiteral("Data/Lg_Java/2/.topic3.txt.~4243-1");
  const testing_support::LiveTemporary live(inProgress);
  QVERIFY(live.locked());

  testing_support::FakePlatform platform;
  TQuillnoteForm form;
  for (const QString& path : stale) QVERIFY(QFile::exists(path));
  form.show();
  form.waitForDataTree();
  for (const QString& path : stale) QVERIFY2(!QFile::exists(path), qPrintable(path));
  QVERIFY(QFile::exists(inProgress));
  QCOMPARE(testing_support::readBytes(unrelated), QByteArray("the user's own"));
  QVERIFY(platform.errors.isEmpty());
}

QUILL_TEST_MAIN(HomeStartupTest)
#include "tst_home_startup.moc"
