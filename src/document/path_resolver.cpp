#include "document/path_resolver.h"

#include <QJSManagedValue>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <atomic>

// Every step below must give what the engine gives for the same path text
// evaluated as an expression in global code. Where that is not plainly so, the
// step gives up (Fallback) and the caller evaluates the text instead: a wrong
// fast answer is worse than a slow right one.

namespace {

std::atomic<bool> g_fast_path_enabled{true};

using Outcome = FastResolution::Outcome;

bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The largest array index; digits beyond it name a string key whose spelling
// the engine derives from the number (exponents, rounding), so leave those to it.
constexpr quint64 kMaxArrayIndex = 4294967294ull;

// Reads a decimal index selector's digits. False when the number literal would
// not mean the plain decimal array index: a leading zero makes a legacy octal
// (or decimal-with-zero) literal in sloppy code, and large numbers are left out.
bool ParseIndex(QStringView digits, quint32& index) {
  if (digits.isEmpty() || digits.size() > 10) return false;
  if (digits.size() > 1 && digits[0] == u'0') return false;
  quint64 value = 0;
  for (const QChar c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value > kMaxArrayIndex) return false;
  index = static_cast<quint32>(value);
  return true;
}

// Decodes the body of a name selector into key. Only the escapes that the
// script string literal writes are decoded here; any other escape sequence has
// rules of its own (octal, \x, \u, line continuation), so leave it to the engine.
// Raw U+2028/U+2029 are left to it too: it does not accept them in a literal.
bool DecodeName(QStringView body, QString& key) {
  key.resize(0);
  key.reserve(body.size());
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    if (c.unicode() == 0x2028 || c.unicode() == 0x2029) return false;
    if (c != u'\\') {
      key += c;
      continue;
    }
    if (i + 1 >= body.size()) return false;
    const QChar e = body[++i];
    switch (e.unicode()) {
      case u'\\':
      case u'\'':
      case u'"':
        key += e;
        break;
      case u'r':
        key += QChar(u'\r');
        break;
      case u'n':
        key += QChar(u'\n');
        break;
      case u'u': {
        const QStringView hex = body.sliced(i + 1).left(4);
        if (hex == u"2028") {
          key += QChar(0x2028);
        } else if (hex == u"2029") {
          key += QChar(0x2029);
        } else {
          return false;
        }
        i += 4;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// The end of a name selector's body starting at pos (just after "['"): the
// index of its closing quote. The path has passed the check, so it is there.
qsizetype NameBodyEnd(QStringView path, qsizetype pos) {
  while (pos < path.size()) {
    const QChar c = path[pos];
    if (c == u'\\') {
      pos += 2;
    } else if (c == u'\'') {
      return pos;
    } else {
      ++pos;
    }
  }
  return -1;
}

// Identifiers outside the Basic Multilingual Plane are left to the engine: its
// scanner decides for itself whether such a character may begin or continue a
// name, and a disagreement must not turn into a different answer.
bool IsBmpOnly(QStringView text) {
  for (const QChar c : text) {
    if (c.isSurrogate()) return false;
  }
  return true;
}

// The engine keeps the handles of QJSValue and QJSManagedValue in pages that it
// maps while a handle lives in them and unmaps as soon as the last one goes. A
// walk that holds its handles only while it runs would map and unmap a page on
// every call (tens of microseconds here, far more than the walk). One handle
// that lives as long as the engine keeps a page in place; it is kept as a
// dynamic property so that it goes away with the engine.
void KeepHandlePageMapped(QJSEngine& engine) {
  static const char kAnchor[] = "_jelvaro_handle_anchor";
  if (!engine.property(kAnchor).isValid()) {
    engine.setProperty(kAnchor, QVariant::fromValue(engine.globalObject()));
  }
}

// The global object of the engine used last on this thread. An engine's global
// object never changes, so it is fetched once per engine rather than per walk.
// (A handle that outlives its engine is harmless: it only holds its slot.)
const QJSManagedValue& GlobalObject(QJSEngine& engine) {
  struct Cache {
    QPointer<QJSEngine> engine;
    QJSManagedValue global;
  };
  thread_local Cache cache;
  if (cache.engine != &engine) {
    KeepHandlePageMapped(engine);
    cache.global = QJSManagedValue(engine.globalObject(), &engine);
    cache.engine = &engine;
  }
  return cache.global;
}

}  // namespace

void SetFastPathEnabled(bool enabled) { g_fast_path_enabled.store(enabled); }

bool FastPathEnabled() { return g_fast_path_enabled.load(std::memory_order_relaxed); }

FastResolution ResolveFast(QJSEngine& engine, QStringView path, QStringView rootName) {
  FastResolution result;
  if (!FastPathEnabled() || !path.startsWith(rootName)) return result;
  // An error still pending from elsewhere is not ours to clear (see below).
  if (engine.hasError()) return result;

  // One key buffer per thread: its capacity stays, so most steps allocate nothing.
  thread_local QString key;

  // The root: an identifier reference in global code, which is a property of the
  // global object when declared with var. A root that is not there (undeclared,
  // or declared lexically) is left to the engine.
  // Reads go through QJSManagedValue: its property lookup finds the engine's
  // existing name instead of allocating a script string per read, which keeps
  // the garbage collector out of the hot path.
  const QJSManagedValue& global = GlobalObject(engine);
  key.resize(0);
  key.append(rootName);
  QJSManagedValue value(global.property(key), &engine);
  if (value.isUndefined() && !global.hasOwnProperty(key)) return result;

  qsizetype pos = rootName.size();
  while (pos < path.size()) {
    const QChar c = path[pos];
    enum class Kind { Member, Index, Name } kind;
    QStringView text;  // the identifier, the digits or the name's body
    if (c == u'.') {
      kind = Kind::Member;
      qsizetype end = pos + 1;
      while (end < path.size() && path[end] != u'.' && path[end] != u'[') ++end;
      text = path.sliced(pos + 1, end - pos - 1);
      if (text.isEmpty() || !IsBmpOnly(text)) return result;
      pos = end;
    } else if (c == u'[' && pos + 1 < path.size() && path[pos + 1] == u'\'') {
      kind = Kind::Name;
      const qsizetype end = NameBodyEnd(path, pos + 2);
      if (end < 0 || end + 1 >= path.size() || path[end + 1] != u']') return result;
      text = path.sliced(pos + 2, end - pos - 2);
      pos = end + 2;
    } else if (c == u'[') {
      kind = Kind::Index;
      const qsizetype end = path.indexOf(u']', pos);
      if (end < 0) return result;
      text = path.sliced(pos + 1, end - pos - 1);
      pos = end + 1;
    } else {
      return result;  // not a checked path
    }

    // The selector first: one the engine would read differently (or refuse to
    // compile) goes to it, even below undefined, so that Throws always means
    // the TypeError of a member read on nothing.
    quint32 index = 0;
    switch (kind) {
      case Kind::Member:
        key.resize(0);
        key.append(text);
        break;
      case Kind::Name:
        if (!DecodeName(text, key)) return result;
        break;
      case Kind::Index:
        if (!ParseIndex(text, index)) return result;
        break;
    }

    // A member read on undefined or null throws a TypeError, whatever the selector.
    if (value.isUndefined() || value.isNull()) {
      result.outcome = Outcome::Throws;
      return result;
    }
    // Primitives read through their wrapper prototypes (String.prototype and so
    // on), which scripts may have changed: leave them to the engine.
    if (!value.isObject() && !value.isFunction()) return result;

    QJSValue next = kind == Kind::Index ? value.property(index) : value.property(key);
    value = QJSManagedValue(std::move(next), &engine);
    // A getter that throws (only values a caller's own script built have one)
    // either leaves the exception pending or hands back what it threw;
    // evaluation raises it, so leave that case, and any error object found on
    // the way, to the engine.
    if (engine.hasError()) {
      engine.catchError();
      return result;
    }
    if (value.isError()) return result;
  }
  result.outcome = Outcome::Value;
  result.value = value.toJSValue();
  return result;
}
