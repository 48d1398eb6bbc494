// Line replacement over arbitrary files: the line reader then reads every other line as it
// did and the line replaced as the new text (its line breaks as spaces), the file growing
// only up to the line asked for; every line ends with CR LF. A file that is not UTF-16 keeps
// the bytes of every other line's text; a UTF-16 file is written again in UTF-8.
#include <fuzzer/FuzzedDataProvider.h>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "store/ioerror.h"
#include "store/linefile.h"

namespace {

QString textFrom(FuzzedDataProvider& in) {
  const std::string raw = in.ConsumeRandomLengthString(64);
  return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::privateFolder();
  FuzzedDataProvider in(data, size);
  const int index = in.ConsumeIntegralInRange<int>(-2, 24);
  const QString newText = textFrom(in);
  const std::string rest = in.ConsumeRemainingBytesAsString();
  const QByteArray bytes(rest.data(), qsizetype(rest.size()));

  const QStringList lines = store::readLines(bytes);
  fuzzing::writeFileRaw("list.txt", bytes);
  const QString path = QStringLiteral("list.txt");

  int code = 0;
  try {
    store::ModifyLine(path, index, newText);
  } catch (const store::IoError& e) {
    code = e.code();
  }
  if (index < 0) {
    FUZZ_CHECK(code == store::kRangeCheck);
    FUZZ_CHECK(fuzzing::readFileRaw("list.txt") == bytes);  // a refused change writes nothing
    return 0;
  }
  FUZZ_CHECK(code == 0, QString::number(code));

  const QByteArray written = fuzzing::readFileRaw("list.txt");
  const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  const QString newLine = fuzzing::asUtf8Holds(store::oneLine(newText));
  FUZZ_CHECK(written.contains(newLine.toUtf8() + "\r\n"));
  // Every line ends with CR LF: no other line end is left, and nothing follows the last one.
  FUZZ_CHECK(written.endsWith("\r\n") && !written.contains('\x1a'));
  for (qsizetype i = written.indexOf('\n'); i >= 0; i = written.indexOf('\n', i + 1))
    FUZZ_CHECK(i > 0 && written[i - 1] == '\r');

  QStringList expected = lines;
  while (expected.size() <= index) expected << QString();
  expected[index] = newLine;
  if (utf16) {
    // Written again in UTF-8, as far as UTF-8 can hold the text of each line.
    for (QString& line : expected) line = fuzzing::asUtf8Holds(line);
  } else {
    // The kept lines are there once: each grows by no more than a CR LF for its old line end,
    // and the file by the new line, the lines added to reach it and a byte-order mark.
    FUZZ_CHECK(written.size() <= 2 * bytes.size() + newLine.toUtf8().size() + 2 * (index + 1) + 3);
  }
  const QStringList after = store::readLines(written);
  FUZZ_CHECK(after == expected, fuzzing::describe(after) + " vs " + fuzzing::describe(expected));
  return 0;
}
