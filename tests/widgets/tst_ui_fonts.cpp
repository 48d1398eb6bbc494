// The faces the windows draw with are the designed font files, byte for byte, whether the
// build embeds them or loads them from the system's font packages: the font a window asks for
// must resolve to a face whose header and outlines are those of the file in resources/fonts.
#include <QFontInfo>
#include <QRawFont>
#include <QtTest>

#include "support/testmain.h"
#include "ui/look.h"

Q_DECLARE_METATYPE(ui::Face)

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void designedFaces_data();
  void designedFaces();
};

void FontsTest::designedFaces_data() {
  QTest::addColumn<ui::Face>("face");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("file");
  QTest::newRow("Nexa Light") << ui::Face::NexaLight << false << "Manrope"
                              << "Manrope-Light.ttf";
  QTest::newRow("Nexa Bold") << ui::Face::NexaBold << false << "Manrope"
                             << "Manrope-Bold.ttf";
  QTest::newRow("Tahoma") << ui::Face::Tahoma << false << "Tahoma"
                          << "WineTahoma.ttf";
  QTest::newRow("Tahoma bold") << ui::Face::Tahoma << true << "Tahoma"
                               << "WineTahoma-Bold.ttf";
  // Segoe UI is not on the system: its substitute is drawn.
  QTest::newRow("Segoe UI") << ui::Face::SegoeUI << false << "Tahoma"
                            << "WineTahoma.ttf";
  QTest::newRow("Segoe UI bold") << ui::Face::SegoeUI << true << "Tahoma"
                                 << "WineTahoma-Bold.ttf";
}

void FontsTest::designedFaces() {
  QFETCH(ui::Face, face);
  QFETCH(bool, bold);
  QFETCH(QString, family);
  QFETCH(QString, file);
  const QFont font = ui::font(face, 13, bold);
  QCOMPARE(QFontInfo(font).family(), family);

  const QString path = QFINDTESTDATA("../../resources/fonts/" + file);
  QVERIFY2(!path.isEmpty(), qPrintable("no " + file + " in resources/fonts"));
  const QRawFont designed(path, 13);
  QVERIFY(designed.isValid());
  const QRawFont drawn = QRawFont::fromFont(font);
  QVERIFY(drawn.isValid());
  // The header holds the face's checksum, version and dates; the outlines are its glyphs.
  for (const char* table : {"head", "glyf"}) {
    const QByteArray expected = designed.fontTable(table);
    QVERIFY2(!expected.isEmpty(), table);
    QVERIFY2(drawn.fontTable(table) == expected,
             qPrintable(QStringLiteral("the %1 table drawn differs from %2's")
                            .arg(QLatin1String(table), file)));
  }
}

QUILL_TEST_MAIN(FontsTest)
#include "tst_ui_fonts.moc"
