// 类_json: the writing operations. Each runs one statement in the host; a value
// from the caller enters it only as a script string literal, either stored as
// that text or handed to JSON.parse, so it is never run as script.
#include <QLocale>
#include <cmath>

#include "document/document_access.h"
#include "document/json_document.h"
#include "document/path_check.h"
#include "document/script_results.h"

namespace acc = jelvaro::document_access;

namespace {

QString AsText(const QString& value) { return ScriptStringLiteral(value); }

QString AsJson(const QString& value) {
  return QStringLiteral("JSON.parse(") + ScriptStringLiteral(value) + u')';
}

QString AsValue(const QString& value, bool asJson) {
  return asJson ? AsJson(value) : AsText(value);
}

// An assignment yields the value it stored, which may be false, 0 or an empty
// text; the statement then reports success with true instead, so only a
// statement that failed gives false.
QString Succeeds(const QString& statement) {
  return u'(' + statement + QStringLiteral(", true)");
}

// A number in a form the engine reads back as the same value.
QString NumberLiteral(double number) {
  if (std::isnan(number)) return QStringLiteral("NaN");
  if (std::isinf(number)) return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // The shortest form drops the sign of -0.
  if (number == 0 && std::signbit(number)) return QStringLiteral("-0");
  return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

bool 类_json::SetProperty(const QString& path, const QString& value, bool asObject) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  if (!asObject) return host_->EvalBool(Succeeds(at.path + QStringLiteral(" = ") + AsText(value)));

  // An object already there takes the value's members; anything else is replaced.
  const QString classText = ResultText(acc::Query(*host_, at.fast, acc::ClassText,
                                                  QStringLiteral("Object.prototype.toString.call(") +
                                                      at.path + u')'));
  if (at.named && classText == u"[object Object]") {
    const QString merged = value.isEmpty() ? QStringLiteral("{}") : value;
    return host_->EvalBool(Succeeds(at.path + QStringLiteral(" = get__extend(") + at.path +
                                    QStringLiteral(", ") + AsJson(merged) + u')'));
  }
  return host_->EvalBool(Succeeds(at.path + QStringLiteral(" = ") + AsJson(value)));
}

bool 类_json::SetPropertyObject(const QString& path, const QString& value) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  return host_->EvalBool(Succeeds(at.path + QStringLiteral(" = ") + AsJson(value)));
}

bool 类_json::AddMember(const QString& value, const QString& path, bool asJson, bool atStart) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  // The value is worked out first (as the argument), so a value that is not JSON
  // fails before the member is touched.
  const QString& p = at.path;
  return host_->EvalBool(
      QStringLiteral("(function (v) { if (Object.prototype.toString.call(") + p +
      QStringLiteral(") != '[object Array]') ") + p + QStringLiteral(" = []; ") + p +
      (atStart ? QStringLiteral(".unshift(v)") : QStringLiteral(".push(v)")) +
      QStringLiteral("; return true; })(") + AsValue(value, asJson) + u')');
}

bool 类_json::SetMember(int index, const QString& path, const QString& value, bool asJson) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  return host_->EvalBool(Succeeds(at.path + u'[' + QString::number(index) +
                                  QStringLiteral("] = ") + AsValue(value, asJson)));
}

bool 类_json::RemoveMember(int index, const QString& path) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  return host_->EvalBool(at.path + QStringLiteral(".splice(") + QString::number(index) +
                         QStringLiteral(", 1)"));
}

bool 类_json::DeleteProperty(const QString& path) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  return host_->EvalBool(QStringLiteral("delete ") + at.path);
}

bool 类_json::SetNumber(const QString& path, double number) {
  const acc::Located at = acc::Locate(host_.get(), root_name_, path);
  if (!at.passes) return false;
  return host_->EvalBool(Succeeds(at.path + QStringLiteral(" = ") + NumberLiteral(number)));
}
