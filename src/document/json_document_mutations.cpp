// 类_json: the writing operations. Each runs one statement on the document. A
// value from the caller never enters a script text: the statement is compiled
// as a function of one parameter, around the checked path alone, and the value
// is handed to it as an engine value, either the text itself or what JSON.parse
// made of it. So a value is never run as script, and a large one costs no
// compiling.
#include <QJSEngine>

#include "document/document_access.h"
#include "document/json_document.h"
#include "document/script_results.h"

// This file is the document class speaking through its script access.
using namespace jelvaro::document_access;

namespace {

// A value to store, or nothing when it had to be JSON and was not.
struct Value {
  bool ok = false;
  QJSValue value;
};

Value AsText(const QString& text) { return {true, QJSValue(text)}; }

Value AsJson(ScriptHost& host, const QString& text) {
  QJSEngine& engine = host.Engine();
  const QJSValue json = engine.globalObject().property(QStringLiteral("JSON"));
  const QJSValue parse = json.property(QStringLiteral("parse"));
  if (!parse.isCallable()) return {};
  const QJSValue parsed = parse.callWithInstance(json, {QJSValue(text)});
  if (parsed.isError()) return {};
  return {true, parsed};
}

Value AsValue(ScriptHost& host, const QString& text, bool asJson) {
  return asJson ? AsJson(host, text) : AsText(text);
}

// Runs body (statements that use the parameter v) with v bound to value. True
// when it ran through; false when it threw, e.g. on a missing parent.
bool RunWith(ScriptHost& host, const QString& body, const Value& value) {
  if (!value.ok) return false;
  const QJSValue function = host.EvalValue(QStringLiteral("(function (v) { ") + body +
                                           QStringLiteral(" return true; })"));
  if (!function.isCallable()) return false;
  const QJSValue result = function.call({value.value});
  return !result.isError() && result.isBool() && result.toBool();
}

}  // namespace

bool 类_json::SetProperty(const QString& path, const QString& value, bool asObject) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  if (!asObject) return RunWith(*host_, at.path + QStringLiteral(" = v;"), AsText(value));

  // An object already there takes the value's members; anything else is replaced.
  const QString classText = ResultText(Query(
      *host_, at.fast, ClassText, ScriptText{u"Object.prototype.toString.call(", at.path, u")"}));
  if (at.named && classText == u"[object Object]") {
    const QString merged = value.isEmpty() ? QStringLiteral("{}") : value;
    return RunWith(*host_,
                   at.path + QStringLiteral(" = get__extend(") + at.path + QStringLiteral(", v);"),
                   AsJson(*host_, merged));
  }
  return RunWith(*host_, at.path + QStringLiteral(" = v;"), AsJson(*host_, value));
}

bool 类_json::SetPropertyObject(const QString& path, const QString& value) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  return RunWith(*host_, at.path + QStringLiteral(" = v;"), AsJson(*host_, value));
}

bool 类_json::AddMember(const QString& value, const QString& path, bool asJson, bool atStart) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  // The value is worked out before the member is touched, so one that is not
  // JSON changes nothing.
  const Value v = AsValue(*host_, value, asJson);
  const QString& p = at.path;
  return RunWith(*host_,
                 QStringLiteral("if (Object.prototype.toString.call(") + p +
                     QStringLiteral(") != '[object Array]') ") + p + QStringLiteral(" = []; ") + p +
                     (atStart ? QStringLiteral(".unshift(v);") : QStringLiteral(".push(v);")),
                 v);
}

bool 类_json::SetMember(int index, const QString& path, const QString& value, bool asJson) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  return RunWith(*host_, at.path + u'[' + QString::number(index) + QStringLiteral("] = v;"),
                 AsValue(*host_, value, asJson));
}

bool 类_json::RemoveMember(int index, const QString& path) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  return host_->EvalBool(at.path + QStringLiteral(".splice(") + QString::number(index) +
                         QStringLiteral(", 1)"));
}

bool 类_json::DeleteProperty(const QString& path) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  return host_->EvalBool(QStringLiteral("delete ") + at.path);
}

bool 类_json::SetNumber(const QString& path, double number) {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return false;
  // Handed over as a number: no decimal form to get wrong (-0, NaN, Infinity).
  return RunWith(*host_, at.path + QStringLiteral(" = v;"), {true, QJSValue(number)});
}
