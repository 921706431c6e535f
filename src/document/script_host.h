#pragma once
// A JavaScript host over QJSEngine: add code, evaluate with the result taken as
// none, truth value, text or number, and the last error. A script error never
// throws out of it: every failure comes back as false, an empty text or 0, and
// stays readable through LastError().
#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <functional>
#include <memory>

#include "document/script_error_info.h"

class ScriptHost {
 public:
  ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;
  ~ScriptHost();

  // Runs code as global code; what it declares stays defined. False on error.
  bool AddCode(const QString& code);

  // Evaluate statements or an expression in the global scope.
  void EvalNone(const QString& script);
  bool EvalBool(const QString& script);
  QString EvalText(const QString& script);
  double EvalNumber(const QString& script);
  // The raw result; undefined on error.
  QJSValue EvalValue(const QString& script);

  // The last failed AddCode or Eval; Number is 0 while nothing has failed.
  const ScriptErrorInfo& LastError() const { return last_error_; }
  void SetLastError(const ScriptErrorInfo& error) { last_error_ = error; }

  QJSEngine& Engine() { return engine_; }

  // Sees every script text before the engine compiles it (AddCode and every
  // Eval); tests use it to prove what reached the engine.
  using Observer = std::function<void(const QString& script)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  QJSEngine engine_;
  Observer observer_;
  ScriptErrorInfo last_error_;
};

using ScriptHostRef = std::shared_ptr<ScriptHost>;
