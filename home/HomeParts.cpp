#include "home/HomeParts.h"

#include "ui/build.h"

namespace home {

void setFontColour(QWidget* w, const QColor& c) {
  if (ui::textColor(w) != c) ui::setTextColor(w, c);
}

}  // namespace home
