// Records what the program tells screen readers by notifications (ui::access::announce): the
// text of each notification as it is shown, in order, while the recorder lives. A screen
// reader hears a notification when it is shown; the test platform has no screen reader to
// tell, so the showing is watched here.
#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace testing_support {

class Announcements : public QObject {
 public:
  Announcements() { QCoreApplication::instance()->installEventFilter(this); }
  ~Announcements() override { QCoreApplication::instance()->removeEventFilter(this); }

  QStringList heard;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
      if (shown && shown->role() == QAccessible::Notification)
        heard << shown->text(QAccessible::Name);
    }
    return false;
  }
};

}  // namespace testing_support
