// Finding a text in every topic: the names of the topic lists and the text of the topic
// files of every language, page and slot, read exactly as the home window and the editor show
// them. Nothing is ever written.
//
// Letter case is ignored as the editor's find ignores it (QString::indexOf with
// Qt::CaseInsensitive: each character's Unicode case folding, so "É" finds "é"), so that F3 in
// an editor opened at a result goes on to the next match in that topic.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace store {

struct TextMatch {
  int language = 0;   // index into languageKeys() (datatree.h), the order the home window shows
  int page = 1;       // 1..15
  int topic = 1;      // 1..10
  QString topicName;  // the topic's name as the home window shows it
  // The query is in the topic's name: `column` and `length` mark it in `topicName`; `line` and
  // `lineText` are unused. Name matches come before every text match.
  bool inName = false;
  int line = 0;      // 0-based paragraph of the text as the editor shows it
  QString lineText;  // that paragraph's text
  int column = 0;    // where the first match in `lineText` starts (UTF-16 units)
  int length = 0;    // its length (UTF-16 units)
};

struct TextSearchRequest {
  QString dataRoot;       // the folder holding the language folders; empty: "./Data"
  QString query;          // an empty query, or one holding a line break, finds nothing
  int onlyLanguage = -1;  // -1: every language; otherwise only this index of languageKeys()
};

struct TextSearchSummary {
  int matches = 0;     // text matches: paragraphs holding the query (a paragraph counts once)
  int topics = 0;      // topics with the query in their name or text
  int unreadable = 0;  // topic files that exist but could not be read (skipped)
  bool cancelled = false;
};

// Searches every topic of the request. Runs on the calling thread, reading files on a few
// threads of its own, and delivers the matches through `batch`, called on the calling thread
// in order: every name match of the request first (language, page, slot), then the text
// matches (language, page, slot, paragraph), one per paragraph holding the query, at its first
// occurrence. Returns when done, or soon after `cancel` becomes true (then `cancelled` is set
// and no further batch is delivered). A missing language, page or topic file is passed over
// quietly; the placeholder names of empty slots are no names and never match.
TextSearchSummary searchTopics(const TextSearchRequest& request,
                               const std::function<void(const QList<TextMatch>&)>& batch,
                               const std::atomic<bool>& cancel);

// The text matches in one topic's text ('\n' between lines, as decodeTopic gives it), in the
// editor's paragraphs: one match per paragraph holding `query`, at its first occurrence (only
// `line`, `lineText`, `column` and `length` are set). The plain reference for the routine
// below.
QList<TextMatch> findInText(const QString& text, const QString& query);

// findInText(decodeTopic(bytes), query), for the bytes of a topic file: where the query is
// plain ASCII and the file UTF-8 or Windows-1252, the bytes are scanned as they are and only
// the paragraphs holding a match are decoded.
QList<TextMatch> findInTopicBytes(const QByteArray& bytes, const QString& query);

}  // namespace store
