#include "ui/focusmark.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "ui/access.h"
#include "ui/look.h"

namespace ui {

namespace {

// How far the ring reaches outside the control.
constexpr int kRing = 4;
const QString kName = QStringLiteral("FocusMark");

FocusMark* markOf(QWidget* window, bool make) {
  auto* mark = window->findChild<FocusMark*>(kName, Qt::FindDirectChildrenOnly);
  if (!mark && make) {
    mark = new FocusMark(window);
    access::leaveOut(mark);
  }
  return mark;
}

bool movesFocus(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
         key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Watches the marked controls: one for the whole program.
class Marker : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::FocusIn: {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
            why == Qt::ShortcutFocusReason)
          ring(control);
        break;
      }
      case QEvent::KeyPress:
        if (control->hasFocus() && movesFocus(static_cast<QKeyEvent*>(event)->key())) ring(control);
        break;
      case QEvent::FocusOut: {
        // Another window or a menu taking the keyboard for a while leaves the ring in place.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) unring(control);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        unring(control);
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (ringed(control)) ring(control);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static void ring(QWidget* control) {
    FocusMark* mark = markOf(control->window(), true);
    mark->follow(control);
    mark->setProperty("around", QVariant::fromValue(static_cast<QObject*>(control)));
  }
  static bool ringed(QWidget* control) {
    FocusMark* mark = markOf(control->window(), false);
    return mark && mark->isVisible() && mark->property("around").value<QObject*>() == control;
  }
  static void unring(QWidget* control) {
    if (ringed(control)) markOf(control->window(), false)->follow(nullptr);
  }
};

}  // namespace

FocusMark::FocusMark(QWidget* window) : QWidget(window) {
  setObjectName(kName);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void FocusMark::follow(const QWidget* control) {
  if (!control) {
    hide();
    return;
  }
  QRect around = control->rect();
  // A line of text centred in a wide label: around the text only.
  const auto* label = qobject_cast<const QLabel*>(control);
  if (label && !label->text().isEmpty() && label->pixmap().isNull()) {
    const QSize text = label->fontMetrics().size(0, label->text()) + QSize(6, 0);
    around = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                 text.boundedTo(around.size()), around);
  }
  const QRect at(control->mapTo(parentWidget(), around.topLeft()), around.size());
  round_ = at.width() == at.height();
  setGeometry(at.adjusted(-kRing, -kRing, kRing, kRing));
  raise();
  show();
  update();
}

void FocusMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 2-pixel line in the colour of a found topic between two 1-pixel dark ones, all outside
  // the control.
  const QRectF path = QRectF(rect()).adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0);
  for (const auto& [colour, width] :
       {std::pair{rgb::Strip, kRing}, std::pair{rgb::Highlight, kRing - 2}}) {
    painter.setPen(QPen(colour, width));
    if (round_)
      painter.drawEllipse(path);
    else
      painter.drawRoundedRect(path, 3, 3);
  }
}

void markFocus(QWidget* control) {
  static Marker marker;
  control->installEventFilter(&marker);
}

}  // namespace ui
