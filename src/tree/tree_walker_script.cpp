#include "tree/tree_walker_script.h"

namespace {

constexpr char16_t kScript[] =
    uR"JS((function () {
var toStr = Object.prototype.toString;
return {
  step: function (c, key) { return c[key]; },
  kind: function (v) {
    if (v == null) return 0;
    var t = toStr.call(v);
    if (t === "[object String]") return 6;
    if (t === "[object Array]") return 5;
    if (t === "[object Object]") return 4;
    if (t === "[object Number]") return 2;
    if (t === "[object Boolean]") return 1;
    return -1;
  },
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

const QString& TreeWalkerScript() {
  static const QString script = QString::fromUtf16(kScript);
  return script;
}
