// The borderless frame every window draws for itself: a dark title strip with the window's
// title, thin side and bottom strips, "x" and "_" labels in the top right corner with hover
// colours, and an invisible corner area in the top left that opens a small menu. The strips
// move the window; on the two resizable windows the bottom strip makes them taller. Alt+F7
// (or "Move" in the corner menu, which Alt+Space opens) moves the window by the arrow keys,
// also past the screen's edges, so that every part of a window taller than the screen can be
// brought into view.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace ui {

// What a window's frame looks like; a window's table gives it in its Frame row (ui/build.h).
struct ChromeLayout {
  const char* title = "";
  // Object names of the title text and of the right and bottom strips (the dialogs call
  // some of them `title`, `Label2`, `Label3`).
  const char* titleName = "Application_Title";
  const char* rightName = "borderR";
  const char* bottomName = "borderB";
  // Geometry of the title strip; an empty rect means (0, 0, window width, 25).
  QRect borderRect = {};
  // Where the title text sits; none given: centred over the title strip, 4 pixels down.
  std::optional<QPoint> titleAt = std::nullopt;
  bool dialog = false;     // title text in clInactiveBorder instead of clActiveBorder
  bool minimise = false;   // "_" label and the corner menu
  bool resizable = false;  // the bottom strip makes the window taller
  int minHeight = 0;       // shortest height of a resizable window
  bool titleDrags = true;  // pressing the title text moves the window
  bool sidesDrag = false;  // pressing the left or right strip moves the window
};

class Chrome : public QObject {
  Q_OBJECT
 public:
  // Makes the title strip, the title, the corner labels and the side strips on `window`,
  // which must already have its designed size. The bottom strip and the corner menu area
  // follow (the builder makes them where the window's table puts them).
  Chrome(QWidget* window, const ChromeLayout& layout);

  // The last two steps of making the frame, which the builder takes at their rows: the
  // 3-pixel strip along the bottom edge (`borderB`), and on a window with minimise pieces
  // the corner menu area `CloseMN` with its menu `MenuCL`.
  void makeBottomStrip();
  void makeCornerMenu();

  // Makes `piece`, a control of the window, move the window when pressed with any button.
  void addDragPiece(QWidget* piece);

  // Moves the window by the keyboard until Enter (where it is) or Escape (back to where it
  // was): each arrow key moves it 10 pixels, 1 with Ctrl.
  void startKeyboardMove();

 signals:
  // The bottom strip changed the window's height (after the height limit applied), or a
  // resizable window taller than the screen was made to fit it as it first appeared.
  void heightDragged(int height);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void makeTitle(const QRect& strip);
  void makeCornerLabels();
  void makeSideStrips();
  // A 3-pixel strip of the frame's dark colour.
  QLabel* makeStrip(const char* name, const QRect& rect);

  // What the frame does with the events of the window and of its pieces.
  void windowEvent(QEvent* ev);
  bool keyboardMoveEvent(QEvent* ev);
  void endKeyboardMove(bool keep);
  void fitToScreen();
  bool bottomStripEvent(QEvent* ev);
  void dragEvent(QWidget* piece, QEvent* ev);
  static QPoint pointerOf(const QEvent* ev);  // of a mouse event, on the screen

  void layoutEdges(int height);
  void hover(QLabel* label, bool inside, const QColor& back);
  void borderBMouseDown(QPoint global);
  void borderBMouseMove(QPoint global);

  QWidget* window_;
  ChromeLayout layout_;

  // The pieces, named as in the window's control list.
  QLabel* border = nullptr;
  QLabel* title = nullptr;  // Application_Title or title
  QLabel* winbt_Close = nullptr;
  QLabel* winbt_minimise = nullptr;  // null unless layout.minimise
  QLabel* borderL = nullptr;
  QLabel* borderR = nullptr;
  QLabel* borderB = nullptr;  // null until makeBottomStrip
  QLabel* CloseMN = nullptr;  // null until makeCornerMenu, and unless layout.minimise
  QMenu* MenuCL = nullptr;    // likewise

  // The bottom strip's drag: whether one is under way, the pointer's place on the screen
  // when it began, and the strip's top-left corner then.
  bool beginsize = false;
  QPoint FMouseDownLocation;
  QPoint Pos1;

  std::vector<QWidget*> dragPieces_;
  QWidget* following_ = nullptr;  // drag piece moving the window by following the pointer
  QPoint followOffset_;

  bool shownBefore_ = false;
  bool movingByKeys_ = false;
  QPoint keyMoveFrom_;  // where the window was when the keyboard move began
};

}  // namespace ui
