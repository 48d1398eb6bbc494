// The mark around the control that has the keyboard focus, the same in every window: a ring
// in the colour of a found topic edged in the strips' dark colour.
#pragma once

#include <QWidget>

namespace ui {

// The ring itself: round around round controls, around the text of a label, otherwise a
// rounded rectangle just outside the control. It lies over every other control of its window
// and lets the mouse through.
class FocusMark : public QWidget {
 public:
  explicit FocusMark(QWidget* window);

  // Puts the mark around `control` (a descendant of the window), or hides it (null).
  void follow(const QWidget* control);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool round_ = false;
};

// Rings `control` while it has the focus from the keyboard: once it is reached by Tab,
// Shift+Tab or a shortcut, or a key that moves the focus is pressed on it (a dialog's only
// button keeps the focus on Tab). A press of the mouse on it, or the focus leaving it, takes
// the ring away; so a window used with the mouse looks as designed. The window's ring is
// made the first time it is needed.
void markFocus(QWidget* control);

}  // namespace ui
