// The home window's side of "Find in All Topics": opening the window, and opening a result
// in an editor as a click on the topic's button would.
#include <QApplication>

#include "dialogs/Dialogs.h"
#include "dialogs/FindAll_u.h"
#include "editor/Editor_u.h"
#include "home/Quillnote_u.h"
#include "store/datatree.h"
#include "ui/windows.h"

void TQuillnoteForm::openFindAll(const QString& query) {
  if (dialogs_) dialogs_->findAll()->openFor(this, query);
}

QString TQuillnoteForm::dataRoot() const {
  return store::dataRoot();
}

int TQuillnoteForm::currentLanguage() const {
  return int(store::languageKeys().indexOf(currentLG_));
}

bool TQuillnoteForm::dark() const {
  return look().editorsDark;
}

void TQuillnoteForm::openMatch(const store::TextMatch& match, const QString& query) {
  const QString language = store::languageKeys().value(match.language);
  if (language.isEmpty()) return;
  const QString path = store::topicPath(language, match.page, match.topic);
  // An editor already showing the topic is brought forward instead of opening a second one
  // whose saves would race with its own.
  TEditorForm* editor = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* shown = qobject_cast<TEditorForm*>(w);
    if (shown && shown->isVisible() && shown->topicPath() == path) {
      editor = shown;
      break;
    }
  }
  if (editor) {
    ui::showInFront(editor);
  } else {
    // The name the topic's button would show, placeholder included.
    const QString caption = match.topicName.isEmpty() ? store::kTopicPlaceholder : match.topicName;
    editor = openEditor(caption, language, match.page, match.topic);
  }
  editor->showMatch(match.inName ? -1 : match.line, match.column, match.length, query);
}
