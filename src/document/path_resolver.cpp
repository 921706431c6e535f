#include "document/path_resolver.h"

#include <QJSManagedValue>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <atomic>
#include <optional>

#include "document/path_tokens.h"

// Every step below must give what the engine gives for the same path text
// evaluated as an expression in global code. Where that is not plainly so, the
// step gives up (Fallback) and the caller evaluates the text instead: a wrong
// fast answer is worse than a slow right one.

namespace {

std::atomic<bool> g_fast_path_enabled{true};

using Outcome = FastResolution::Outcome;

// Identifiers outside the Basic Multilingual Plane are left to the engine: its
// scanner decides for itself whether such a character may begin or continue a
// name, and a disagreement must not turn into a different answer.
bool IsBmpOnly(QStringView text) {
  for (const QChar c : text) {
    if (c.isSurrogate()) return false;
  }
  return true;
}

// The member a selector reads: its name in key, or for an index selector the
// index. False when the engine would not read it as plainly as that: an index
// with a leading zero is a legacy octal (or decimal-with-zero) literal in sloppy
// code, a larger number names a key whose spelling the engine derives itself
// (exponents, rounding), and a name's other escapes follow rules of their own.
bool SelectedKey(const PathStep& step, QString& key, std::optional<quint32>& index) {
  switch (step.kind) {
    case PathStepKind::Member:
      if (!IsBmpOnly(step.text)) return false;
      key.resize(0);
      key.append(step.text);
      return true;
    case PathStepKind::Name:
      return DecodeNameSelector(step.text, key);
    case PathStepKind::Index:
      index = IndexSelectorValue(step.text);
      return index.has_value();
  }
  return false;
}

// Reads the selected member of an object into value.
// A getter that throws (only values a caller's own script built have one)
// either leaves the exception pending or hands back what it threw; evaluation
// raises it, so leave that case, and any error object found on the way, to the
// engine: false.
bool ReadSelected(QJSEngine& engine, QJSManagedValue& value, const QString& key,
                  std::optional<quint32> index) {
  QJSValue next = index ? value.property(*index) : value.property(key);
  value = QJSManagedValue(std::move(next), &engine);
  if (engine.hasError()) {
    engine.catchError();
    return false;
  }
  return !value.isError();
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
  // An error still pending from elsewhere is not ours to clear (see ReadSelected).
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

  PathTokenizer selectors(path, rootName);
  PathStep step;
  while (selectors.Next(step)) {
    // The selector first: one the engine would read differently (or refuse to
    // compile) goes to it, even below undefined, so that Throws always means
    // the TypeError of a member read on nothing.
    std::optional<quint32> index;
    if (!SelectedKey(step, key, index)) return result;

    // A member read on undefined or null throws a TypeError, whatever the selector.
    if (value.isUndefined() || value.isNull()) {
      result.outcome = Outcome::Throws;
      return result;
    }
    // Primitives read through their wrapper prototypes (String.prototype and so
    // on), which scripts may have changed: leave them to the engine.
    if (!value.isObject() && !value.isFunction()) return result;
    if (!ReadSelected(engine, value, key, index)) return result;
  }
  if (selectors.Failed()) return result;  // not a checked path
  result.outcome = Outcome::Value;
  result.value = value.toJSValue();
  return result;
}
