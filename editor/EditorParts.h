// Pieces of the editor window shared by its source files: its fixed texts, the font size
// limits and the installed font names.
#pragma once

#include <QString>
#include <QStringList>

namespace editor {

inline constexpr char kWindowTitle[] = "Quillnote - Editor";
// The title of a topic whose name was never set.
inline const QString kTitlePlaceholder = QStringLiteral("<!> Click here to edit topic name");

// The font size range of the track bar, in points.
inline constexpr int kSmallestFont = 5;
inline constexpr int kLargestFont = 30;

// The names of the fonts installed on the system, asked of the system once per run.
const QStringList& installedFonts();

}  // namespace editor
