#include "store/textsearch.h"

#include <QElapsedTimer>
#include <array>
#include <vector>

#include "store/datatree.h"
#include "store/ioerror.h"
#include "store/linefile.h"
#include "store/topicfile.h"

namespace store {

namespace {

// What the home window shows for a slot whose list is missing: no name either.
const QString kMissingList = QStringLiteral("click to create");

// The characters at which the editor starts a new paragraph in a text it is given.
bool isParagraphBreak(QChar c) {
  return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// A query the editor's find accepts: not empty, and within one line.
bool searchable(const QString& query) {
  if (query.isEmpty()) return false;
  for (QChar c : query)
    if (isParagraphBreak(c) || c == u'\r' || c == QChar::LineSeparator) return false;
  return true;
}

QString topicFile(const QString& root, const QString& key, int page, int slot) {
  return root + u'/' + key + u'/' + QString::number(page) + QStringLiteral("/topic") +
         QString::number(slot) + QStringLiteral(".txt");
}

QString topicList(const QString& root, const QString& key, int page) {
  return root + u'/' + key + u'/' + QString::number(page) + QStringLiteral("/topics.txt");
}

// The names of a page's slots as the home window shows them: the list's first ten lines,
// or the caption of a page without a list. An unreadable list gives no names.
std::array<QString, kSlots> namesOf(const QString& path) {
  std::array<QString, kSlots> names;
  try {
    LineReader reader = LineReader::fromBytes(readFileBytes(path));
    for (QString& name : names) name = reader.next();
  } catch (const IoError& e) {
    if (e.code() == kFileNotFound) names.fill(kMissingList);
  }
  return names;
}

// Every slot the request covers, in the order of the results.
struct Slot {
  int language, page, topic;
};

std::vector<Slot> slotsOf(const TextSearchRequest& request) {
  std::vector<Slot> places;
  for (int language = 0; language < kLanguages; ++language) {
    if (request.onlyLanguage >= 0 && language != request.onlyLanguage) continue;
    for (int page = 1; page <= kPages; ++page)
      for (int topic = 1; topic <= kSlots; ++topic) places.push_back({language, page, topic});
  }
  return places;
}

int indexOf(const Slot& s) {
  return (s.language * kPages + (s.page - 1)) * kSlots + (s.topic - 1);
}

}  // namespace

QList<TextMatch> findInText(const QString& text, const QString& query) {
  QList<TextMatch> found;
  if (!searchable(query)) return found;
  const qsizetype n = text.size();
  int line = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && !isParagraphBreak(text.at(i))) continue;
    const QStringView paragraph = QStringView(text).sliced(start, i - start);
    const qsizetype at = paragraph.indexOf(query, 0, Qt::CaseInsensitive);
    if (at >= 0) {
      TextMatch m;
      m.line = line;
      m.lineText = paragraph.toString();
      m.column = int(at);
      m.length = int(query.size());
      found.append(std::move(m));
    }
    ++line;
    start = i + 1;
  }
  return found;
}

QList<TextMatch> findInTopicBytes(const QByteArray& bytes, const QString& query) {
  if (!searchable(query)) return {};
  return findInText(decodeTopic(bytes), query);
}

TextSearchSummary searchTopics(const TextSearchRequest& request,
                               const std::function<void(const QList<TextMatch>&)>& batch,
                               const std::atomic<bool>& cancel) {
  TextSearchSummary summary;
  if (!searchable(request.query)) return summary;
  const QStringList& keys = languageKeys();
  const std::vector<Slot> places = slotsOf(request);
  std::vector<bool> counted(size_t(kLanguages * kPages * kSlots), false);
  std::vector<QString> names(counted.size());

  // The names first: one list per page.
  QList<TextMatch> pending;
  for (size_t i = 0; i < places.size(); i += kSlots) {
    if (cancel) {
      summary.cancelled = true;
      return summary;
    }
    const Slot& first = places[i];
    const auto list = namesOf(topicList(request.dataRoot, keys[first.language], first.page));
    for (int k = 0; k < kSlots; ++k) {
      Slot s = first;
      s.topic = k + 1;
      const QString& name = list[size_t(k)];
      names[size_t(indexOf(s))] = name;
      if (name == kTopicPlaceholder || name == kMissingList) continue;
      const qsizetype at = name.indexOf(request.query, 0, Qt::CaseInsensitive);
      if (at < 0) continue;
      TextMatch m;
      m.language = s.language;
      m.page = s.page;
      m.topic = s.topic;
      m.topicName = name;
      m.inName = true;
      m.column = int(at);
      m.length = int(request.query.size());
      pending.append(std::move(m));
      counted[size_t(indexOf(s))] = true;
      ++summary.topics;
    }
  }
  if (!pending.isEmpty()) batch(pending);
  pending.clear();

  QElapsedTimer sinceBatch;
  sinceBatch.start();
  for (const Slot& s : places) {
    if (cancel) {
      summary.cancelled = true;
      return summary;
    }
    const TopicRead read =
        readTopic(topicFile(request.dataRoot, keys[s.language], s.page, s.topic));
    if (read.error) ++summary.unreadable;
    if (read.missing || read.error) continue;
    QList<TextMatch> found = findInText(read.text, request.query);
    if (found.isEmpty()) continue;
    const size_t at = size_t(indexOf(s));
    for (TextMatch& m : found) {
      m.language = s.language;
      m.page = s.page;
      m.topic = s.topic;
      m.topicName = names[at];
    }
    summary.matches += int(found.size());
    if (!counted[at]) {
      counted[at] = true;
      ++summary.topics;
    }
    pending.append(std::move(found));
    if (pending.size() >= 500 || sinceBatch.elapsed() >= 20) {
      batch(pending);
      pending.clear();
      sinceBatch.restart();
    }
  }
  if (!pending.isEmpty()) batch(pending);
  return summary;
}

}  // namespace store
