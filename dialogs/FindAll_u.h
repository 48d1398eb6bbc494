// The "Find in All Topics" window: a query box, a list of every line of every topic that
// holds the query (topics whose names hold it first), and a line that counts them. The
// search runs on a worker as the query is typed and reads the topics from disk each time, so
// what other windows and programs wrote shows at the next key. Opening a result is left to
// the window that owns the editors (FindAllHost).
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "store/textsearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace dialogs {
class FindAllModel;

// One line of the result list: where the match is, and the part of its line the list shows.
struct FoundRow {
  store::TextMatch match;  // its lineText emptied: `shown` holds what the list needs of it
  QString place;           // "Delphi, page 3: its description"
  QString shown;           // the line (or the topic's name) around the match
  int shownColumn = 0;     // where the match starts in `shown`
};
}  // namespace dialogs

// What the window asks of the window that owns the editors (the home window).
class FindAllHost {
 public:
  virtual ~FindAllHost() = default;
  // The folder holding the languages ("./Data").
  virtual QString dataRoot() const = 0;
  // The name of language `index` of store::languageKeys(), as the home window calls it.
  virtual QString languageName(int index) const = 0;
  // The language the home window shows, as an index of store::languageKeys().
  virtual int currentLanguage() const = 0;
  // Whether the windows are in the dark look.
  virtual bool dark() const = 0;
  // Opens the topic of `match` as a click on its button would (or raises its editor), with
  // the cursor on the match and `query` in the editor's find box.
  virtual void openMatch(const store::TextMatch& match, const QString& query) = 0;
};

class TFindAll : public QWidget {
  Q_OBJECT
 public:
  explicit TFindAll(QWidget* parent = nullptr);
  ~TFindAll() override;

  void setHost(FindAllHost* host) { host_ = host; }

  // Shows the window on behalf of `opener` with the keyboard in the query box; a non-empty
  // `query` replaces the box's text (and searches for it). Where the keyboard was goes back
  // there when the window closes.
  void openFor(QWidget* opener, const QString& query = QString());

  // The light or dark look of the result list.
  void applyLook(bool dark);

  // The most results the list shows; the count line still counts them all.
  static constexpr int kShownRows = 2000;

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void QueryChange();        // the query box's text changed: a new search
  void OnlyLanguageClick();  // the check box: the same query again, in one language or all
  void ResultOpen(const QModelIndex& index);
  void makeList();

  // Starts a search for the box's text, cancelling the one under way.
  void startSearch();
  void cancelSearch();
  // A batch of the search numbered `generation`, or its end; stale ones are dropped.
  void addBatch(int generation, const QList<dialogs::FoundRow>& rows);
  // `names`: the topics whose names hold the query, counted with the matches.
  void searchDone(int generation, const store::TextSearchSummary& summary, int names);
  // The count line; `spoken`: screen readers are told it too.
  void showCount(const QString& text, bool spoken);

  // What the search's worker hands to the window's thread (a batch, the end): kept under
  // handedLock_ and run by takeHanded(), which the worker asks for through the event queue.
  // The lock, not only the queue, hands the data over, so that every hand-over is one the
  // thread checkers of the tests can see.
  void hand(std::function<void()> step);
  Q_INVOKABLE void takeHanded();

  QLineEdit* QueryBox = nullptr;
  QCheckBox* OnlyLanguage = nullptr;
  QLabel* OnlyLanguageText = nullptr;
  QLabel* QueryText = nullptr;
  QListView* Results = nullptr;
  QLabel* CountText = nullptr;

  dialogs::FindAllModel* model_ = nullptr;
  FindAllHost* host_ = nullptr;
  QPointer<QWidget> returnFocus_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int generation_ = 0;
  bool dark_ = true;
  // A search asked for, waiting for the worker (one task is started for each).
  struct SearchJob {
    store::TextSearchRequest request;
    QStringList names;  // the languages' names, by index
    QStringList keys;   // the languages' folders, by index
    std::shared_ptr<std::atomic<bool>> cancel;
    int generation = 0;
  };
  std::mutex handedLock_;
  std::vector<std::function<void()>> handed_;
  std::deque<SearchJob> jobs_;
};
