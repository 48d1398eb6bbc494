// bench_search: the search of every topic (store/textsearch.h) over the tree bench_corpus
// writes, beside GNU grep searching the same files in the same run:
//   search_all    a whole search for one word, every result delivered and kept, against
//                 `LC_ALL=C.UTF-8 grep -rinF <word> Data` writing into a pipe that is read to
//                 its end (into /dev/null grep would stop at its first match);
//   search_first  the first batch of results after the query is given, against grep's first
//                 line of output.
// The page cache is warm: each is run once before the runs counted, and the runs alternate.
//
//   bench_search --data <folder holding Data> [--runs N] [--word W]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QList>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/corpus.h"
#include "store/textsearch.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Timing {
  double all = 0;    // until every result is in
  double first = 0;  // until the first result is in
  long long results = 0;
};

// grep over Data, its output read from a pipe to the end.
Timing runGrep(const QByteArray& word) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Its notes on files it takes for binary (Windows-1252 is no UTF-8) are not wanted.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = {"LC_ALL=C.UTF-8"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string w = word.toStdString();
  char grep[] = "grep", flags[] = "-rinF", data[] = "Data";
  char* argv[] = {grep, flags, w.data(), data, nullptr};

  const Clock::time_point start = Clock::now();
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) throw std::runtime_error("grep could not be started");
  Timing t;
  static char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (t.first == 0) t.first = msSince(start);
    for (ssize_t i = 0; i < n; ++i) t.results += buffer[i] == '\n';
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  t.all = msSince(start);
  ::close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("grep failed");
  return t;
}

// The store's search, every result kept as the window keeps them.
Timing runSearch(const QString& word) {
  const std::atomic<bool> cancel{false};
  QList<store::TextMatch> kept;
  Timing t;
  const Clock::time_point start = Clock::now();
  const store::TextSearchSummary summary = store::searchTopics(
      {QStringLiteral("./Data"), word, -1},
      [&](const QList<store::TextMatch>& batch) {
        if (t.first == 0) t.first = msSince(start);
        kept.append(batch);
      },
      cancel);
  t.all = msSince(start);
  t.results = kept.size();
  if (summary.unreadable != 0) throw std::runtime_error("the corpus has unreadable topics");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QString folder;
  int runs = 5;
  QString word = bench::kCorpusWord;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--data")
      folder = QString::fromLocal8Bit(argv[i + 1]);
    else if (flag == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--word")
      word = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (folder.isEmpty() || !QDir::setCurrent(folder)) {
    std::fprintf(stderr,
                 "usage: bench_search --data <folder holding Data> [--runs N] [--word W]\n");
    return 2;
  }
  try {
    // Warm-up: the page cache, and each program's first start.
    const Timing grepWarm = runGrep(word.toUtf8());
    const Timing searchWarm = runSearch(word);
    std::fprintf(stderr, "bench_search: grep prints %lld lines, the search finds %lld matches\n",
                 grepWarm.results, searchWarm.results);
    std::vector<double> grepAll, grepFirst, searchAll, searchFirst;
    for (int r = 0; r < runs; ++r) {
      // The order turns each run, so neither always runs right after the other.
      for (int k = 0; k < 2; ++k) {
        if ((r + k) % 2 == 0) {
          const Timing t = runGrep(word.toUtf8());
          grepAll.push_back(t.all);
          grepFirst.push_back(t.first);
        } else {
          const Timing t = runSearch(word);
          searchAll.push_back(t.all);
          searchFirst.push_back(t.first);
        }
      }
    }
    for (size_t i = 0; i < searchAll.size(); ++i)
      std::fprintf(stderr, "bench_search: run %zu: search %.1f ms (first %.1f), grep %.1f ms\n",
                   i + 1, searchAll[i], searchFirst[i], grepAll[i]);
    bench::printRow("search_all", bench::median(searchAll), bench::median(grepAll), "ms");
    bench::printRow("search_first", bench::median(searchFirst), bench::median(grepFirst), "ms");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_search: %s\n", e.what());
    return 1;
  }
  return 0;
}
