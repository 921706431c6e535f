// Times loading a generated document of about 10 MB with 解析 and then GetKind
// over a varied set of paths, and prints both figures (plus the raw path
// resolution rate, and GetKind with every path evaluated as script for scale).
//
//   bench_document [megabytes]
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "document/json_document.h"
#include "document/path_resolver.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fixed linear congruential generator: the same document on every run.
class Random {
 public:
  uint32_t Next() {
    // The unsigned product wraps modulo 2^64, which the generator relies on. The shift keeps the
    // top 31 bits, so a result is below 2^31 and fits a signed int.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // n is the divisor and must not be 0; the result runs from 0 to n - 1.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint64_t state_ = 20260715;
};

// AppendText draws from this list with the literal bound 10, and AppendUser from kCities with 6,
// so a change to either list's length needs its bound changed too.
const char16_t* const kWords[] = {u"alpha", u"北京", u"数据", u"gamma", u"用户名",
                                  u"delta", u"上海", u"测试", u"omega", u"value"};
const char16_t* const kCities[] = {u"北京", u"上海", u"广州", u"深圳", u"Zürich", u"Köln"};

void AppendText(QString& out, Random& rng, int words) {
  out += u'"';
  for (int i = 0; i < words; ++i) {
    if (i) out += u' ';
    out += QString::fromUtf16(kWords[rng.Below(10)]);
  }
  // About one string in eight ends with JSON escapes: the doubled backslashes put \n and \" into
  // the text as written, so the parser has escapes to decode.
  if (rng.Below(8) == 0) out += u"\\n\\\"quoted\\\""_s;
  out += u'"';
}

void AppendUser(QString& out, Random& rng, int id) {
  // The score is at most 99999 / 100.0 = 999.99, which fits the six significant digits
  // QString::number writes by default.
  out += u"{\"id\":"_s + QString::number(id) + u",\"name\":\"用户_"_s + QString::number(id) +
         u"\",\"email\":\"user"_s + QString::number(id) + u"@example.com\",\"score\":"_s +
         QString::number(rng.Below(100000) / 100.0) + u",\"active\":"_s +
         (rng.Below(2) ? u"true"_s : u"false"_s) + u",\"tags\":["_s;
  // One to four tags, never none, so the path tags[0] in MakePaths finds a value for every user.
  const int tags = 1 + rng.Below(4);
  for (int t = 0; t < tags; ++t) {
    if (t) out += u',';
    AppendText(out, rng, 1);
  }
  out += u"],\"地址\":{\"城市\":\""_s + QString::fromUtf16(kCities[rng.Below(6)]) +
         u"\",\"zip\":\""_s + QString::number(100000 + rng.Below(900000)) + u"\",\"first line\":"_s;
  AppendText(out, rng, 3);
  out += u"},\"history\":["_s;
  // Two to six events, so history[0] and history[1], which MakePaths asks for, both exist.
  const int events = 2 + rng.Below(5);
  for (int e = 0; e < events; ++e) {
    if (e) out += u',';
    // The cast to int comes before the subtraction because Below is unsigned: a draw of 0 must
    // give -1000, not wrap to 4294966296. The values run from -1000 to 999.
    out += u"{\"t\":"_s + QString::number(1600000000 + rng.Below(100000000)) + u",\"v\":"_s +
           QString::number(static_cast<int>(rng.Below(2000)) - 1000) + u",\"note\":"_s;
    if (rng.Below(5) == 0) {
      out += u"null"_s;
    } else {
      AppendText(out, rng, 2 + rng.Below(4));
    }
    out += u'}';
  }
  out += u"],\"matrix\":[["_s + QString::number(rng.Below(10)) + u',' +
         QString::number(rng.Below(10)) + u"],["_s + QString::number(rng.Below(10)) + u"]]}"_s;
}

QString GenerateDocument(qsizetype targetChars, int& users) {
  Random rng;
  QString out;
  out.reserve(targetChars + 4096);
  out += u"{\"meta\":{\"build id\":\"b-42\",\"version\":3,\"说明\":"_s;
  AppendText(out, rng, 6);
  out += u"},\"users\":["_s;
  users = 0;
  // Stops 20000 characters short of the target, leaving room for the last user, which may overrun
  // the limit, and for the 200 index entries written below.
  while (out.size() < targetChars - 20000) {
    if (users) out += u',';
    // The id passed is the user's position in the array, and the count left in users afterwards is
    // the bound MakePaths draws from.
    AppendUser(out, rng, users++);
  }
  out += u"],\"索引\":{"_s;
  for (int i = 0; i < 200; ++i) {
    if (i) out += u',';
    out += u"\"键"_s + QString::number(i) + u"\":"_s + QString::number(rng.Below(users));
  }
  out += u"}}"_s;
  return out;
}

QStringList MakePaths(int users) {
  // A new generator starts from the same seed, so the paths depend only on the number of users.
  Random rng;
  QStringList paths;
  for (int i = 0; i < 1000; ++i) {
    const QString u = QString::number(rng.Below(users));
    // Twelve shapes in turn, with and without the leading da, in dot and bracket form. 1000 paths
    // make 83 full rounds and 4 more, so cases 0 to 3 occur 84 times and the others 83.
    switch (i % 12) {
      case 0:
        paths << u"da.users["_s + u + u"].地址.城市"_s;
        break;
      case 1:
        paths << u"users["_s + u + u"].history[1].v"_s;
        break;
      case 2:
        paths << u"da.users["_s + u + u"].missing"_s;
        break;
      case 3:
        paths << u"da['meta']['build id']"_s;
        break;
      case 4:
        paths << u"users["_s + u + u"]['地址']['first line']"_s;
        break;
      case 5:
        paths << u"da.users["_s + u + u"].tags[0]"_s;
        break;
      case 6:
        // Five past the count of users, so the index lies outside the array: with 100 users it
        // asks for users[105].
        paths << u"users["_s + QString::number(users + 5) + u"]"_s;
        break;
      case 7:
        paths << u"da.users["_s + u + u"].matrix[0][1]"_s;
        break;
      case 8:
        paths << u"索引.键"_s + QString::number(rng.Below(200));
        break;
      case 9:
        paths << u"da.users["_s + u + u"].history[0].note"_s;
        break;
      case 10:
        // Goes on below a member that does not exist, unlike case 2, where only the last step is
        // missing.
        paths << u"meta.nothing.below"_s;
        break;
      case 11:
        paths << u"da.users["_s + u + u"].active"_s;
        break;
    }
  }
  return paths;
}

// Runs GetKind over the paths for about seconds; returns calls per second.
double GetKindRate(const 类_json& doc, const QStringList& paths, double seconds,
                   int64_t& checksum) {
  int64_t calls = 0;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  // The clock is read once per pass over the paths, which spreads its cost over the calls. A pass
  // is never cut short, so the run may exceed seconds; the rate divides by the time really taken.
  do {
    for (const QString& path : paths) checksum += doc.GetKind(path);
    calls += paths.size();
    elapsed = SecondsSince(start);
  } while (elapsed < seconds);
  return calls / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;

  int users = 0;
  // The size counts UTF-16 units, not bytes: each Chinese character is one unit but three bytes in
  // UTF-8, so the megabytes printed below differ from the number asked for.
  const QString text = GenerateDocument(static_cast<qsizetype>(megabytes * 1024 * 1024), users);
  const QByteArray utf8 = text.toUtf8();
  std::printf("document: %lld characters, %.1f MB as UTF-8, %d users\n",
              static_cast<long long>(text.size()), utf8.size() / 1048576.0, users);

  类_json doc;
  const Clock::time_point loadStart = Clock::now();
  const bool loaded = doc.解析(text);
  const double loadSeconds = SecondsSince(loadStart);
  std::printf("解析: %.3f s (target at most 1 s)%s\n", loadSeconds, loaded ? "" : " FAILED");
  if (!loaded) return 1;

  const QStringList paths = MakePaths(users);
  int64_t checksum = 0;
  const double rate = GetKindRate(doc, paths, 2.0, checksum);
  std::printf("GetKind: %.0f calls/s over %lld paths (target at least 500000/s)\n", rate,
              static_cast<long long>(paths.size()));

  // The path walk alone, on absolute paths.
  {
    QJSEngine& engine = doc.GetScriptObject()->Engine();
    QStringList absolute;
    // A copy, because ResolvePath rewrites its argument in place. Doing this before the clock
    // starts keeps its cost out of the ResolveFast figure.
    for (QString path : paths) {
      doc.ResolvePath(path);
      absolute << path;
    }
    int64_t calls = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      for (const QString& path : absolute) {
        checksum += static_cast<int>(ResolveFast(engine, path).outcome);
      }
      calls += absolute.size();
      elapsed = SecondsSince(start);
    } while (elapsed < 1.0);
    std::printf("ResolveFast alone: %.0f paths/s\n", calls / elapsed);
  }

  // The switch is not tied to doc, so it is turned back on once the slow run is measured.
  SetFastPathEnabled(false);
  // The first 200 paths still cover all twelve shapes, and the shorter list lets the slow run
  // check the clock more often.
  const double slowRate = GetKindRate(doc, paths.mid(0, 200), 1.0, checksum);
  SetFastPathEnabled(true);
  std::printf("GetKind, every path evaluated as script: %.0f calls/s\n", slowRate);
  // Printing the sum makes the results of the timed calls count as used, so the compiler cannot
  // drop them.
  std::printf("(checksum %lld)\n", static_cast<long long>(checksum));
  return 0;
}
