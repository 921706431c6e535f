#include "tree/tree_walker_script.h"

namespace {

// A value is read as the document reads it after resolving a path: the path as
// it stands when it passes the check and its value is neither null nor undefined
// (cursor d), otherwise the path with the root name put before it (cursor q).
// A member read on null or undefined, or on a path that failed the check, gives
// FAIL, which every query answers with its failure value: kind -1, no names,
// count 0, empty text. Kinds, names and counts come from the same script
// functions the document's queries evaluate (get__name_All, get__count,
// Object.prototype.toString), so each answer is the one the query would give.
//
// Frames of the explicit stack (no recursion, so depth is bounded by memory only):
//   t 0: the members of one value being listed (d, q: that value's cursors)
//   t 1: the members of an object member, each followed by a listing of its own
//   t 2: the elements of an array, each followed by a listing of its own
constexpr char16_t kScript[] =
    uR"JS((function () {
var FAIL = {};
var toStr = Object.prototype.toString;
var EMPTY = [];
var PLAIN = /^[A-Za-z_$][A-Za-z0-9_$]*$/;
var out = [];
var next = 0;
var stack = [];
function record(code, ref, text) {
  out.push(String.fromCharCode(code, ref & 0xFFFF, ref >>> 16,
                               text.length & 0xFFFF, text.length >>> 16), text);
}
function add(parent, text, image) {
  record(48 + image, parent + 1, text);
  return next++;
}
function setText(item, text) { record(84, item + 1, text); }
function step(c, key) { return (c === FAIL || c == null) ? FAIL : c[key]; }
function pick(d, q) { return (d !== FAIL && d != null) ? d : q; }
function kindOf(v) {
  if (v === FAIL) return -1;
  if (v == null) return 0;
  var t = toStr.call(v);
  if (t === "[object String]") return 6;
  if (t === "[object Array]") return 5;
  if (t === "[object Object]") return 4;
  if (t === "[object Number]") return 2;
  if (t === "[object Boolean]") return 1;
  return -1;
}
function imageOf(k) {
  switch (k) {
    case 0: return 6;
    case 1: return 3;
    case 2: return 1;
    case 4: return 4;
    case 5: return 5;
    case 6: return 2;
  }
  return 0;
}
function namesOf(v) {
  if (kindOf(v) !== 4) return EMPTY;
  var s;
  try { s = get__name_All(v); } catch (e) { return EMPTY; }
  if (s == null) return EMPTY;
  s = String(s);
  return s === "" ? EMPTY : s.split("\r\n");
}
function countOf(v) {
  if (v === FAIL) return 0;
  var n;
  try { n = Number(get__count(v)); } catch (e) { return 0; }
  return n > 0 ? Math.floor(n) : 0;
}
function jsonOf(v) {
  try { return String(JSON.stringify(v).replace(str_reg, '\\')); } catch (e) { return ""; }
}
function pushCall(d, q, parent, v) {
  var names = namesOf(v);
  if (names.length) stack.push({t: 0, d: d, q: q, p: parent, n: names, i: 0});
}
function drain() {
  while (stack.length) {
    var f = stack[stack.length - 1];
    var key, d, q, v, k;
    if (f.t === 0) {
      if (f.i >= f.n.length) { stack.pop(); continue; }
      key = f.n[f.i++];
      d = step(f.d, key); q = step(f.q, key); v = pick(d, q); k = kindOf(v);
      if (k === 4) {
        stack.push({t: 1, d: d, q: q, p: add(f.p, key, 4), n: namesOf(v), i: 0});
      } else if (k === 5) {
        stack.push({t: 2, d: d, q: q, p: add(f.p, key, 5), n: countOf(v), i: 0});
      } else if (k === -1) {
        if (key === "toJSON") setText(f.p, jsonOf(pick(f.d, f.q)));
        else add(f.p, key, 0);
      } else {
        add(f.p, key, imageOf(k));
      }
    } else if (f.t === 1) {
      if (f.i >= f.n.length) { stack.pop(); continue; }
      key = f.n[f.i++];
      d = step(f.d, key); q = step(f.q, key); v = pick(d, q);
      pushCall(d, q, add(f.p, key, imageOf(kindOf(v))), v);
    } else {
      if (f.i >= f.n) { stack.pop(); continue; }
      key = f.i++;
      d = step(f.d, key); q = step(f.q, key); v = pick(d, q);
      pushCall(d, q, add(f.p, "[" + key + "]", imageOf(kindOf(v))), v);
    }
  }
}
function begin(base) { out = []; next = base; stack = []; }
function finish() { var s = out.join(""); out = []; return s; }
return {
  FAIL: FAIL,
  names: function (root) { return namesOf(root); },
  top: function (root, names, from, base) {
    begin(base);
    var i = from;
    for (; i < names.length; i++) {
      var name = names[i];
      if (name === "da" || !PLAIN.test(name)) break;
      var v = step(root, name), k = kindOf(v), item = add(-1, name, imageOf(k));
      if (k === 5) stack.push({t: 2, d: FAIL, q: v, p: item, n: countOf(v), i: 0});
      else if (k === 4) pushCall(FAIL, v, item, v);
      drain();
    }
    return [finish(), i];
  },
  call: function (d, q, parent, base) {
    begin(base);
    pushCall(d, q, parent, pick(d, q));
    drain();
    return finish();
  },
  elements: function (d, q, count, parent, base) {
    begin(base);
    stack.push({t: 2, d: d, q: q, p: parent, n: count, i: 0});
    drain();
    return finish();
  }
};
})())JS";

}  // namespace

const QString& TreeWalkerScript() {
  static const QString script = QString::fromUtf16(kScript);
  return script;
}
