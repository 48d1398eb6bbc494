#include "editor/EditorParts.h"

#include <QFontDatabase>

namespace editor {

const QStringList& installedFonts() {
  static const QStringList families = QFontDatabase::families();
  return families;
}

}  // namespace editor
