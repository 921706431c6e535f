#include "document/document_access.h"

#include <QJSEngine>

#include "document/path_check.h"
#include "document/script_results.h"

namespace jelvaro::document_access {

namespace {

bool Threw(const QJSValue& result) { return result.isError(); }

// A global reached through property reads, as a script names it.
QJSValue Global(QJSEngine& engine, const QString& name) {
  return engine.globalObject().property(name);
}

// Calls a global function the way `name(v)` does in a script.
std::optional<QJSValue> CallGlobal(QJSEngine& engine, const QString& name, const QJSValue& v) {
  const QJSValue function = Global(engine, name);
  if (!function.isCallable()) return QJSValue();  // the script would throw
  const QJSValue result = function.call({v});
  return Threw(result) ? QJSValue() : result;
}

// Calls method with `this` bound to instance, as `instance.method(arguments)`
// does in a script; undefined where method is no function or the call throws.
QJSValue CallMethod(const QJSValue& method, const QJSValue& instance,
                    const QJSValueList& arguments = {}) {
  if (!method.isCallable()) return QJSValue();  // the script would throw
  const QJSValue result = method.callWithInstance(instance, arguments);
  return Threw(result) ? QJSValue() : result;
}

// The prototype a primitive's methods are read from, or undefined.
QJSValue WrapperPrototype(QJSEngine& engine, const QJSValue& v) {
  const char16_t* constructor = nullptr;
  if (v.isString()) {
    constructor = u"String";
  } else if (v.isNumber()) {
    constructor = u"Number";
  } else if (v.isBool()) {
    constructor = u"Boolean";
  } else {
    return QJSValue();
  }
  return Global(engine, QString::fromUtf16(constructor)).property(QStringLiteral("prototype"));
}

// `path != null`, natively where the value was reached.
bool NamesValue(ScriptHost& host, const QString& path, const FastResolution& fast) {
  switch (fast.outcome) {
    case FastResolution::Outcome::Value:
      return !fast.value.isNull() && !fast.value.isUndefined();
    case FastResolution::Outcome::Throws:
      return false;
    case FastResolution::Outcome::Fallback:
      break;
  }
  return host.EvalBool(path + QStringLiteral(" != null"));
}

// The class text of the kinds of value a JSON document holds, without a call
// into the engine (a call costs about as much as the whole path walk). This
// takes Object.prototype.toString as the engine made it: scripts of the
// document's own never change it, nor give JSON values a Symbol.toStringTag.
// Anything a caller's own script may have built (boxed primitives, dates,
// functions, objects on another prototype) goes to the real function.
QString KnownClassText(QJSEngine& engine, const QJSValue& v) {
  // Literals: no text is allocated on this, the busiest query.
  if (v.isString()) return QStringLiteral("[object String]");
  if (v.isNumber()) return QStringLiteral("[object Number]");
  if (v.isBool()) return QStringLiteral("[object Boolean]");
  if (v.isArray()) return QStringLiteral("[object Array]");
  if (v.isObject() && !v.isCallable() && !v.isDate() && !v.isRegExp() && !v.isError() &&
      !v.isVariant() && !v.isQObject() && !v.isQMetaObject() && !v.isUrl() &&
      v.prototype().strictlyEquals(engine.globalObject().prototype())) {
    return QStringLiteral("[object Object]");  // the global object's prototype is Object.prototype
  }
  return QString();
}

}  // namespace

FastResolution ResolveChecked(ScriptHost& host, const QString& path, const QString& rootName) {
  if (!FastPathEnabled()) return FastResolution();
  return ResolveFast(host.Engine(), path, rootName);
}

Located Locate(ScriptHost* host, const QString& path, const QString& rootName) {
  Located located;
  if (host && PathPassesCheck(path, rootName)) {
    located.fast = ResolveChecked(*host, path, rootName);
    if (NamesValue(*host, path, located.fast)) {
      located.path = path;
      located.passes = true;
      located.named = true;
      return located;
    }
  }
  // Taken as relative (also an absolute path that names null or nothing).
  located.path = RootedPath(path, rootName);
  located.fast = FastResolution();
  if (!host || !PathPassesCheck(located.path, rootName)) return located;
  located.passes = true;
  located.fast = ResolveChecked(*host, located.path, rootName);
  located.named = NamesValue(*host, located.path, located.fast);
  return located;
}

QJSValue Query(ScriptHost& host, const FastResolution& fast, Native native,
               const ScriptText& script, const QJSValue& argument) {
  switch (fast.outcome) {
    case FastResolution::Outcome::Value: {
      std::optional<QJSValue> result = native(host.Engine(), fast.value, argument);
      if (result) return *result;
      break;
    }
    case FastResolution::Outcome::Throws:
      return QJSValue();
    case FastResolution::Outcome::Fallback:
      break;
  }
  return host.EvalValue(script.Joined());
}

std::optional<QJSValue> JsonStringify(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  const QJSValue json = Global(engine, QStringLiteral("JSON"));
  return CallMethod(json.property(QStringLiteral("stringify")), json, {v});
}

std::optional<QJSValue> ClassText(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  if (QString known = KnownClassText(engine, v); !known.isNull()) return QJSValue(std::move(known));
  const QJSValue toString = Global(engine, QStringLiteral("Object"))
                                .property(QStringLiteral("prototype"))
                                .property(QStringLiteral("toString"));
  return CallMethod(toString, v);
}

std::optional<QJSValue> PlainText(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  if (v.isNull() || v.isUndefined()) return QJSValue();  // a method read on nothing throws
  if (!ArrayNestingWithin(v)) return QJSValue();
  QJSValue method;
  if (v.isObject()) {
    method = v.property(QStringLiteral("toString"));
  } else {
    const QJSValue prototype = WrapperPrototype(engine, v);
    if (!prototype.isObject()) return std::nullopt;  // a kind of value left to the engine
    method = prototype.property(QStringLiteral("toString"));
  }
  return CallMethod(method, v);
}

std::optional<QJSValue> StringOnly(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  const QJSValue valueOf = Global(engine, QStringLiteral("String"))
                               .property(QStringLiteral("prototype"))
                               .property(QStringLiteral("valueOf"));
  return CallMethod(valueOf, v);
}

std::optional<QJSValue> Count(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  return CallGlobal(engine, QStringLiteral("get__count"), v);
}

std::optional<QJSValue> MemberNames(QJSEngine& engine, const QJSValue& v, const QJSValue&) {
  return CallGlobal(engine, QStringLiteral("get__name_All"), v);
}

std::optional<QJSValue> Itself(QJSEngine&, const QJSValue& v, const QJSValue&) { return v; }

std::optional<QJSValue> IsNullish(QJSEngine&, const QJSValue& v, const QJSValue&) {
  return QJSValue(v.isNull() || v.isUndefined());
}

}  // namespace jelvaro::document_access
