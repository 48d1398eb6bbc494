// Names whose letter case differs from the program's own. A data tree made on Windows, or kept
// on a FAT disk or in a sync folder, may hold "LG_Python", "Topics.txt" or "Topic1.txt" where
// the program names "Lg_Python", "topics.txt" and "topic1.txt"; Windows sees no difference.
// Where a name is missing, and exactly one entry of the same folder has that name in another
// letter case, that entry is read and written in its place, so the program never shows it as
// missing nor makes a second file beside it that Windows could not hold. The exact name, where
// it exists, always wins; where two or more entries match, none is taken.
//
// The store's file routines (linefile.h, filestamp.h, tempfiles.h, datatree.h) look for such a
// match only after the exact name was not found, so a tree in the program's own letter case
// costs nothing more.
#pragma once

#include <QByteArray>
#include <QList>

#include "store/filestamp.h"

namespace store {

struct CaseMatch {
  // The path to use: every component that exists under its exact name as given, every other
  // one replaced by its only match in another letter case; from the first component with no
  // match (or two or more) on, the rest as given.
  QByteArray path;
  // A component missing under its exact name has two or more matches: nothing may be created
  // there, as it would be one more name Windows cannot tell from the others.
  bool ambiguous = false;
  // The folders read to look for a component missing under its exact name, with their stamps
  // as they were then: while none of them changes, the match holds.
  struct Listed {
    QByteArray folder;
    FileStamp stamp;
  };
  QList<Listed> listed;
};

// Matches the native path `path` (relative or absolute, components joined with '/') to the
// names on disk. Never throws.
CaseMatch matchCase(const QByteArray& path);

// `path` itself when something is there under that name, or when looking at it failed for
// another reason than a missing name; otherwise the path matchCase finds. `ambiguous`, when
// given, tells whether two or more entries matched. Never throws.
QByteArray onDisk(const QByteArray& path, bool* ambiguous = nullptr);

// Whether the errno of a failed look-up at a path says that some component of it is missing,
// so that matchCase may find it in another letter case.
bool missingName(int err);

}  // namespace store
