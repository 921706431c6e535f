// 类_json: construction, copies, the host's lifecycle, loading and paths.
#include <QJSEngine>

#include "document/document_access.h"
#include "document/helper_script.h"
#include "document/json_document.h"
#include "document/json_syntax.h"
#include "document/root_name.h"

using jelvaro::document_access::Locate;

namespace {

// Where and why a text that JSON.parse refused stops being JSON. A load that
// was cancelled is not looked into: only the engine's message is kept.
ScriptErrorInfo LoadError(QStringView text, const QJSValue& thrown, const CancelToken* cancel) {
  const JsonSyntaxError syntax = Cancelled(cancel) ? JsonSyntaxError() : FindJsonSyntaxError(text);
  if (syntax.found) return SyntaxErrorInfo(text, syntax);
  // The scanner found the text sound, so the engine refused it for a reason
  // of its own; its message is all there is.
  ScriptErrorInfo info;
  info.Number = 1;
  info.Source = thrown.isError() ? thrown.property(QStringLiteral("name")).toString()
                                 : QStringLiteral("SyntaxError");
  info.Description = thrown.property(QStringLiteral("message")).toString();
  return info;
}

// Parses text as JSON data (never as script: it goes to JSON.parse as a string
// value) and makes the result the root. False, with the error recorded in the
// host, when the text is not JSON.
bool LoadJson(ScriptHost& host, const QString& rootName, const QString& text,
              const CancelToken* cancel) {
  QJSEngine& engine = host.Engine();
  const QJSValue json = engine.globalObject().property(QStringLiteral("JSON"));
  const QJSValue parse = json.property(QStringLiteral("parse"));
  const QJSValue value = parse.isCallable() ? parse.callWithInstance(json, {QJSValue(text)})
                                            : QJSValue(QStringLiteral("JSON.parse is missing"));
  if (value.isError() || !parse.isCallable()) {
    host.SetLastError(LoadError(text, value, cancel));
    return false;
  }
  engine.globalObject().setProperty(rootName, value);
  return true;
}

}  // namespace

类_json::类_json() : root_name_(kRootName.toString()) { Initialize(); }

类_json::类_json(const 类_json& other) = default;

类_json& 类_json::operator=(const 类_json& other) = default;

类_json::~类_json() = default;

void 类_json::Initialize() {
  host_ = std::make_shared<ScriptHost>();
  host_->AddCode(HelperScript());
  host_->EvalNone(PrimingStatement(root_name_));
}

bool 类_json::解析(const QString& text, ScriptErrorInfo* error, const CancelToken* cancel) {
  if (host_) {
    host_.reset();
    Initialize();
  }
  if (!host_) return false;
  const CancelToken::EngineUse use(cancel, host_->Engine());
  host_->EvalNone(QStringLiteral("var ") + root_name_ + QStringLiteral(" = null"));
  LoadJson(*host_, root_name_, text, cancel);
  if (error) *error = host_->LastError();
  return Locate(host_.get(), root_name_, root_name_).named;
}

bool 类_json::Clear() {
  if (!host_) return false;
  return host_->EvalBool(root_name_ + QStringLiteral(" = {}"));
}

bool 类_json::ResolvePath(QString& path) const {
  auto located = Locate(host_.get(), path, root_name_);
  path = located.path;
  return located.named;
}

bool 类_json::Exists(const QString& path) const {
  QString copy = path;
  return ResolvePath(copy);
}

ScriptHostRef 类_json::GetScriptObject() const { return host_; }
