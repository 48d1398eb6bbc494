#include "ui/report.h"

#include <exception>
#include <stdexcept>

#include "ui/platform.h"

namespace ui {

namespace {
bool reportShowing = false;
}  // namespace

QString reportText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() <= u'.') return message;
  return message + u'.';
}

void reportError(const QString& message) {
  if (reportShowing) return;
  reportShowing = true;
  struct Reset {
    ~Reset() { reportShowing = false; }
  } reset;
  platform().errorReport(reportText(message));
}

void reportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    reportError(QString::fromUtf8(e.what()));
  } catch (...) {
    reportError(QStringLiteral("Unknown error"));
  }
}

}  // namespace ui
