// The narrow code page: UTF-8, and Windows-1252 where text is not UTF-8. A character that
// is not plain ASCII is judged the same wherever it falls, before, inside or after a long run
// of ASCII; a text is read as UTF-8, as UTF-8 with a few stray bytes, or as Windows-1252.
#include <gtest/gtest.h>

#include <vector>

#include "store/narrow.h"
#include "store/topicfile.h"
#include "store_test_util.h"

namespace {

struct Case {
  const char* name;
  QByteArray tail;  // follows the ASCII run
  bool valid;
  const char* text;  // what the tail reads as, in UTF-8
};

TEST(Narrow, NonAsciiJudgedTheSameAtEveryOffset) {
  // The invalid tails hold no UTF-8 sequence: each is Windows-1252 throughout.
  const Case cases[] = {
      {"two-byte letter", "\xC3\xA9", true, "é"},
      {"three-byte sign", "\xE2\x82\xAC", true, "€"},
      {"four-byte symbol", "\xF0\x9F\x98\x80", true, "😀"},
      {"lone continuation byte", "\x80", false, "€"},
      {"8-bit letters", "\xE9t\xE9", false, "été"},
      {"truncated at the end", "\xE2\x82", false, "â‚"},
      {"overlong slash", "\xC0\xAF", false, "À¯"},
      {"surrogate", "\xED\xA0\x80", false, "í\u00A0€"},
  };
  for (const Case& c : cases) {
    for (int run = 0; run <= 17; ++run) {
      SCOPED_TRACE(testing::Message() << c.name << " after " << run << " ASCII bytes");
      const QByteArray ascii(run, 'a');
      const QByteArray bytes = ascii + c.tail + QByteArray("plain text after it");
      EXPECT_EQ(store::isValidUtf8(bytes), c.valid);
      const QString text =
          QString::fromLatin1(ascii) + QString::fromUtf8(c.text) + "plain text after it";
      EXPECT_EQ(store::decodeText(bytes), text);
      EXPECT_EQ(store::decodeTopic(bytes), text);
    }
  }
}

// Bytes 80 to 9F are the letters and signs Windows-1252 gives them, not control characters;
// the five it leaves undefined stand for themselves.
TEST(Narrow, EveryHighByteIsItsWindows1252Character) {
  const QString high = QString::fromUtf8(
      "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
      "\u0090‘’“”•–—˜™š›œ\u009DžŸ");
  ASSERT_EQ(high.size(), 32);
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const QChar expected = b < 0xA0 ? high.at(b - 0x80) : QChar(b);
    EXPECT_EQ(QChar(store::windows1252(uchar(b))), expected);
    // Alone between ASCII letters, the byte is no UTF-8: the text is Windows-1252.
    EXPECT_EQ(store::decodeText(QByteArray("x") + char(b) + "y"), QString("x") + expected + "y");
  }
}

struct TextCase {
  const char* name;
  QByteArray bytes;
  const char* text;  // in UTF-8
};

// A text that is not valid UTF-8 is read as Windows-1252 throughout unless the bytes that
// continue its UTF-8 sequences outnumber its stray bytes: then only the stray bytes fall back.
TEST(Narrow, TellsWindows1252FromUtf8WithStrayBytes) {
  const std::vector<TextCase> cases = {
      {"Windows-1252 signs", "Preis 5 \x80 \x93x\x94", "Preis 5 € “x”"},
      {"a pair that is also UTF-8, in Windows-1252 text",
       "Ma\xDF\x96"
       "Band \x80",
       "Maß–Band €"},
      {"Windows-1252 name", "\x80-Betr\xE4ge", "€-Beträge"},
      {"UTF-8 with stray bytes", "Caf\xC3\xA9 \xE2\x9C\x93 na\xEFve \xE2\x82 \xC3\xA9t\xC3\xA9",
       "Café ✓ naïve â‚ été"},
      {"UTF-8 with one Windows-1252 sign",
       "Gr\xC3\xB6\xC3\x9F"
       "e \x80",
       "Größe €"},
      {"one UTF-8 sign and one Windows-1252 sign", "\xE2\x82\xAC \x80", "€ €"},
      {"a pair each way: Windows-1252", "\xC3\xBC\x80", "Ã¼€"},
      // Valid UTF-8 is UTF-8: a Windows-1252 text made only of such pairs cannot be told.
      {"valid UTF-8 stays UTF-8", "Ma\xDF\x96", "Maߖ"},
      {"zero-width no-break space kept", "a\xEF\xBB\xBF\xC3\xA9\x80", "a\uFEFFé€"},
      {"empty", "", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store::decodeText(c.bytes), QString::fromUtf8(c.text));
  }
  // Only a file's own mark is skipped.
  EXPECT_EQ(store::decodeNarrow("\xEF\xBB\xBF\x80"), QString::fromUtf8("€"));
}

TEST(Narrow, LargeTopicRoundTripsWithEveryLineEnd) {
  // Line ends of every kind in a text large enough to cross many 8-byte runs.
  QByteArray bytes("\xEF\xBB\xBF");
  QString expected;
  for (int i = 0; i < 3000; ++i) {
    const QByteArray line = QByteArray::number(i) + " caf\xC3\xA9 notes";
    const char* ends[] = {"\r\n", "\n", "\r"};
    bytes += line + ends[i % 3];
    expected += QString::fromUtf8(line) + u'\n';
  }
  EXPECT_EQ(store::decodeTopic(bytes), expected);
  QByteArray saved = bytes;
  saved.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
  EXPECT_EQ(store::encodeTopic(expected), saved);
}

}  // namespace
