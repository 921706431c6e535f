#pragma once
// What the operations of 类_json share: making a path absolute, and reaching the
// value at a checked path either natively (no script compiled) or by evaluating
// the operation's script text. Both routes must give the same answer; the
// native one is taken only while FastPathEnabled().
#include <QJSValue>
#include <QString>
#include <QStringView>
#include <optional>

#include "document/path_resolver.h"
#include "document/script_host.h"

namespace jelvaro::document_access {

struct Located {
  QString path;         // the absolute path
  bool passes = false;  // it passes the path check (and there is a host)
  bool named = false;   // it names a value that is neither null nor undefined
  FastResolution fast;  // its value, when reached natively
};

// The common beginning of every operation that takes a path: ResolvePath on a copy.
Located Locate(ScriptHost* host, const QString& path, const QString& rootName);

// The value at a checked path, reached natively where possible.
FastResolution ResolveChecked(ScriptHost& host, const QString& path, const QString& rootName);

// A computation on a value reached natively. nullopt leaves the answer to evaluation.
using Native = std::optional<QJSValue> (*)(QJSEngine& engine, const QJSValue& value,
                                           const QJSValue& argument);

// A script text in three parts, put together only when it is evaluated (the
// native route never needs it).
struct ScriptText {
  QStringView before;
  QStringView path;
  QStringView after;
  QString Joined() const {
    QString text;
    text.reserve(before.size() + path.size() + after.size());
    text.append(before).append(path).append(after);
    return text;
  }
};

// Applies native to the value at a checked path when it was reached natively
// (a path whose evaluation throws gives undefined), otherwise evaluates script.
// A failure comes back as undefined.
QJSValue Query(ScriptHost& host, const FastResolution& fast, Native native,
               const ScriptText& script, const QJSValue& argument = QJSValue());

// Natives, each giving what the script text in its comment gives for v.
std::optional<QJSValue> JsonStringify(QJSEngine&, const QJSValue& v,
                                      const QJSValue&);  // JSON.stringify(v)
std::optional<QJSValue> ClassText(QJSEngine&, const QJSValue& v,
                                  const QJSValue&);  // Object.prototype.toString.call(v)
std::optional<QJSValue> PlainText(QJSEngine&, const QJSValue& v, const QJSValue&);  // v.toString()
std::optional<QJSValue> StringOnly(QJSEngine&, const QJSValue& v,
                                   const QJSValue&);  // String.prototype.valueOf.call(v)
std::optional<QJSValue> Count(QJSEngine&, const QJSValue& v, const QJSValue&);  // get__count(v)
std::optional<QJSValue> MemberNames(QJSEngine&, const QJSValue& v,
                                    const QJSValue&);                            // get__name_All(v)
std::optional<QJSValue> Itself(QJSEngine&, const QJSValue& v, const QJSValue&);  // v
std::optional<QJSValue> IsNullish(QJSEngine&, const QJSValue& v, const QJSValue&);  // v == null

}  // namespace jelvaro::document_access
