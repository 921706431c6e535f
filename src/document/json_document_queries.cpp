// 类_json: the reading operations. Each makes its path absolute, reaches the
// value natively where it can and otherwise evaluates the operation's script
// text; both routes give the same answer.
#include <QJSEngine>

#include "document/document_access.h"
#include "document/engine_json_text.h"
#include "document/json_document.h"
#include "document/json_kind.h"
#include "document/script_results.h"

// This file is the document class speaking through its script access.
using namespace jelvaro::document_access;

namespace {

// Splits at separator; the empty text gives no items at all.
QStringList SplitResult(const QString& text, const QString& separator) {
  if (text.isEmpty()) return {};
  return text.split(separator, Qt::KeepEmptyParts);
}

// The text of a JSON.stringify result as valid JSON. The engine writes a lone
// surrogate (from "\ud800" in a loaded text) as a bare code unit, which turns
// into U+FFFD once the text is shown, copied or saved as UTF-8; its escape reads
// back to the same value.
QString JsonText(const QJSValue& stringified) {
  return EscapeLoneSurrogates(ResultText(stringified));
}

// `function(path)`, joined only if evaluated.
ScriptText Call(const char16_t* function, const QString& path) { return {function, path, u")"}; }

// The element or member `index` of the value at a checked path: its path text,
// and its value reached natively when the index is a plain array index.
struct Element {
  QString path;
  FastResolution fast;
};

Element ElementOf(ScriptHost& host, const QString& path, int index, const QString& rootName) {
  Element element;
  element.path = path + u'[' + QString::number(index) + u']';
  // A negative index is no index selector, so only evaluation can reach it.
  if (index >= 0) element.fast = ResolveChecked(host, element.path, rootName);
  return element;
}

}  // namespace

QString 类_json::ToText() const {
  if (!host_) return QString();
  const FastResolution fast = ResolveChecked(*host_, root_name_, root_name_);
  return JsonText(Query(*host_, fast, JsonStringify, Call(u"JSON.stringify(", root_name_)));
}

int 类_json::GetKind(const QString& path) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return kKindOther;
  // `P != null` was just answered; only a value without one can be null.
  if (!at.named &&
      ResultTruth(Query(*host_, at.fast, IsNullish, ScriptText{u"", at.path, u" == null"}))) {
    return kKindNull;
  }
  const QString classText = ResultText(
      Query(*host_, at.fast, ClassText, Call(u"Object.prototype.toString.call(", at.path)));
  return JsonKindOfClassText(classText);
}

QString 类_json::取通用属性(const QString& path, bool asJson) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return QString();
  if (asJson) {
    return JsonText(Query(*host_, at.fast, JsonStringify, Call(u"JSON.stringify(", at.path)));
  }
  // An array nested too deep would overflow the engine's native stack in its
  // toString, so its depth is looked at before either route runs that.
  if (at.fast.outcome == FastResolution::Outcome::Fallback &&
      !ArrayNestingWithin(host_->EvalValue(at.path))) {
    return QString();
  }
  return ResultText(Query(*host_, at.fast, PlainText, ScriptText{u"", at.path, u".toString()"}));
}

int 类_json::GetMemberNames(QStringList& names, const QString& path) const {
  names.clear();
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return 0;
  names =
      SplitResult(ResultText(Query(*host_, at.fast, MemberNames, Call(u"get__name_All(", at.path))),
                  QStringLiteral("\r\n"));
  return static_cast<int>(names.size());
}

int 类_json::GetCount(const QString& path) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return 0;
  return TruncateToInt32(
      ResultNumber(Query(*host_, at.fast, Count, Call(u"get__count(", at.path))));
}

类_json 类_json::GetObject(const QString& path) const {
  类_json copy;
  const Located at = Locate(host_.get(), path, root_name_);
  QString text;
  if (at.passes) {
    text = ResultText(Query(*host_, at.fast, JsonStringify, Call(u"JSON.stringify(", at.path)));
  }
  copy.解析(text);
  return copy;
}

类_json 类_json::GetMember(int index, const QString& path) const {
  类_json copy;
  const Located at = Locate(host_.get(), path, root_name_);
  QString text;
  if (at.passes) {
    const Element element = ElementOf(*host_, at.path, index, root_name_);
    text = ResultText(
        Query(*host_, element.fast, JsonStringify, Call(u"JSON.stringify(", element.path)));
  }
  copy.解析(text);
  return copy;
}

QString 类_json::GetMemberText(int index, const QString& path, bool asJson) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return QString();
  const Element element = ElementOf(*host_, at.path, index, root_name_);
  if (asJson) {
    return JsonText(
        Query(*host_, element.fast, JsonStringify, Call(u"JSON.stringify(", element.path)));
  }
  // Only a text element has a plain form here; anything else gives the empty text.
  return ResultText(Query(*host_, element.fast, StringOnly,
                          Call(u"String.prototype.valueOf.call(", element.path)));
}

double 类_json::GetNumber(const QString& path) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return 0;
  return ResultNumber(Query(*host_, at.fast, Itself, ScriptText{u"", at.path, u""}));
}

QString 类_json::GetJsonText(const QString& path) const {
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return QString();
  return JsonText(Query(*host_, at.fast, JsonStringify, Call(u"JSON.stringify(", at.path)));
}

int 类_json::GetAllValues(QStringList& values, const QString& path, bool recursive) const {
  values.clear();
  const Located at = Locate(host_.get(), path, root_name_);
  if (!at.passes) return 0;
  static const QString kSeparator = QStringLiteral("[2020年7月20日20时0分0秒]");
  const QString flag = recursive ? QStringLiteral("true") : QStringLiteral("false");
  QString joined;
  if (at.fast.outcome == FastResolution::Outcome::Fallback) {
    host_->EvalNone(QStringLiteral("var str_all = new Array()"));
    host_->EvalNone(QStringLiteral("get__nodeValue(") + at.path + QStringLiteral(", ") + flag +
                    u')');
    joined = host_->EvalText(QStringLiteral("str_all.join('") + kSeparator + QStringLiteral("')"));
  } else {
    // The same three steps as calls: a fresh str_all, the walk, the join.
    QJSEngine& engine = host_->Engine();
    QJSValue global = engine.globalObject();
    global.setProperty(QStringLiteral("str_all"), engine.newArray());
    if (at.fast.outcome == FastResolution::Outcome::Value) {
      const QJSValue walk = global.property(QStringLiteral("get__nodeValue"));
      if (walk.isCallable()) walk.call({at.fast.value, QJSValue(recursive)});
    }
    const QJSValue all = global.property(QStringLiteral("str_all"));
    const QJSValue join = all.property(QStringLiteral("join"));
    if (join.isCallable()) {
      const QJSValue result = join.callWithInstance(all, {QJSValue(kSeparator)});
      if (!result.isError()) joined = ResultText(result);
    }
  }
  values = SplitResult(joined, kSeparator);
  return static_cast<int>(values.size());
}
