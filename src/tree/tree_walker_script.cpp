/*
 * Keeps script source as a UTF-16 literal and hands it out as one QString that callers share.
 */
#include "tree/tree_walker_script.h"

namespace {

// names tests for "" first because "".split("\r\n") gives [""], one empty name; json(undefined)
// gives "" since replace on undefined throws.
constexpr char16_t kScript[] =
    uR"JS((function () {
var toStr = Object.prototype.toString;
return {
  step: function (c, key) { return c[key]; },
  classText: function (v) { return toStr.call(v); },
  names: function (v) {
    var s;
    try { s = get__name_All(v); } catch (e) { return []; }
    s = s == null ? "" : String(s);
    return s === "" ? [] : s.split("\r\n");
  },
  json: function (v) {
    try { return String(JSON.stringify(v).replace(str_reg, '\\')); } catch (e) { return ""; }
  },
  plain: function () {
    var p = Object.prototype;
    for (var k in p) if (typeof p[k] !== "function") return false;
    return Object.getPrototypeOf(p) === null;
  }
};
})())JS";

}  // namespace

// The first call converts the literal; later calls return the same string.
const QString& TreeWalkerScript() {
  static const QString script = QString::fromUtf16(kScript);
  return script;
}
