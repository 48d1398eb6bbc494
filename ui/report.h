// The one way an error reaches the user uncaught: the standard error report, a modal box
// with the error's message, after which the program goes on with its events.
//
// Every handler runs inside runReported: the rows of a window's table connect theirs through
// reported (ui/build.h), and so do the clicks of labels and pictures (ui::onClick); a
// handler connected by hand is wrapped in reported too, and an overridden event handler
// (keyPressEvent) or a creation step calls runReported itself. An error thus never unwinds
// through the toolkit's own code, which is built without clean-up for errors and would leak
// what it holds. ui::Application::notify runs every event inside runReported as well, the
// net under all of them.
#pragma once

#include <QString>
#include <utility>

namespace ui {

// The text of a standard error report for `message`: a full stop is appended unless
// the message already ends in a character whose code is at or below that of ".".
QString reportText(const QString& message);

// Shows the standard error report for `message` (through ui::platform()). While one report
// is showing, further reports are dropped instead of stacking modal boxes on top of each
// other.
void reportError(const QString& message);

// Reports the error being handled: its message, or "Unknown error" for one without.
void reportCurrentException();

// Runs `step` and sends any error it raises to the standard error report.
template <class F>
void runReported(F&& step) {
  try {
    step();
  } catch (...) {
    reportCurrentException();
  }
}

// A slot for a toolkit signal that runs `handler` inside runReported.
template <class F>
auto reported(F handler) {
  return [handler = std::move(handler)]() mutable { runReported(handler); };
}

}  // namespace ui
