#include "document/script_host.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <vector>

#include "document/script_results.h"

bool ArrayNestingWithin(const QJSValue& value, int limit) {
  if (!value.isArray()) return true;
  // Depth-first over the array elements that are arrays themselves, without
  // recursion; a cycle counts as nesting without end.
  struct Level {
    QJSValue array;
    quint32 length;
    quint32 next;
  };
  std::vector<Level> path;
  const auto enter = [&](const QJSValue& array) {
    path.push_back({array, array.property(QStringLiteral("length")).toUInt(), 0});
  };
  enter(value);
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next >= level.length) {
      path.pop_back();
      continue;
    }
    const QJSValue element = level.array.property(level.next++);
    if (!element.isArray()) continue;
    if (static_cast<int>(path.size()) >= limit) return false;
    enter(element);
  }
  return true;
}

bool ResultTruth(const QJSValue& value) { return value.toBool(); }

QString ResultText(const QJSValue& value) {
  if (value.isUndefined() || value.isNull()) return QString();
  if (!ArrayNestingWithin(value)) return QString();
  return value.toString();
}

double ResultNumber(const QJSValue& value) {
  if (value.isUndefined()) return 0;
  if (!ArrayNestingWithin(value)) return 0;
  const double number = value.toNumber();
  return std::isnan(number) ? 0 : number;
}

std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(value));
}

namespace {

// The error number reported for every script failure: the engine has no numbers
// of its own, and callers only rely on it being non-zero.
constexpr std::int32_t kScriptErrorNumber = 1;

std::int32_t NumberProperty(const QJSValue& error, const QString& name) {
  const QJSValue value = error.property(name);
  return value.isNumber() ? TruncateToInt32(value.toNumber()) : 0;
}

// Runs script as global code and reports whether it threw; the thrown value
// becomes the last error. A syntax error comes back as an error object without
// a stack trace; anything thrown while running leaves a trace, so `throw 1` is
// caught as well as `throw new Error()`.
bool Run(QJSEngine& engine, const QString& script, QJSValue& result, ScriptErrorInfo& last_error) {
  QStringList trace;
  result = engine.evaluate(script, QString(), 1, &trace);
  if (trace.isEmpty() && !result.isError()) return true;

  ScriptErrorInfo info;
  info.Number = kScriptErrorNumber;
  if (result.isError()) {
    info.Source = result.property(QStringLiteral("name")).toString();
    info.Description = result.property(QStringLiteral("message")).toString();
    info.Line = NumberProperty(result, QStringLiteral("lineNumber"));
    info.Column = NumberProperty(result, QStringLiteral("columnNumber"));
  } else {
    info.Source = QStringLiteral("Exception");
    info.Description = ResultText(result);
  }
  if (info.Line == 0 && !trace.isEmpty()) {
    // Frames read "function:line:column:file".
    const QStringList parts = trace.front().split(u':');
    if (parts.size() >= 2) info.Line = parts[1].toInt();
  }
  info.Text = script.left(200);
  last_error = info;
  result = QJSValue();
  return false;
}
}  // namespace

ScriptHost::ScriptHost() = default;

ScriptHost::~ScriptHost() = default;

bool ScriptHost::AddCode(const QString& code) {
  if (observer_) observer_(code);
  QJSValue result;
  return Run(engine_, code, result, last_error_);
}

QJSValue ScriptHost::EvalValue(const QString& script) {
  if (observer_) observer_(script);
  QJSValue result;
  Run(engine_, script, result, last_error_);
  return result;
}

void ScriptHost::EvalNone(const QString& script) { EvalValue(script); }

bool ScriptHost::EvalBool(const QString& script) { return ResultTruth(EvalValue(script)); }

QString ScriptHost::EvalText(const QString& script) { return ResultText(EvalValue(script)); }

double ScriptHost::EvalNumber(const QString& script) { return ResultNumber(EvalValue(script)); }
