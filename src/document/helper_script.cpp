#include "document/helper_script.h"

#include "document/json2_script.h"

namespace {

// get__nodeValue(str_json, recursion): appends the string, number and boolean
// members of str_json to the global str_all, descending into objects and arrays
// when recursion is true; returns str_all.
//
// get__count(c): the length of an array, otherwise 0.
//
// get__name_All(a): the names of an object's members that are not functions,
// joined with CR LF; the empty text for anything that is not a plain object.
//
// get__extend(target, source): merges source into target and returns target.
// Arrays get source's elements appended. For objects, a member of target that
// holds a text, boolean, number or nothing takes source's member; one holding
// an object is merged into deeply, except null, which cannot be merged into and
// is replaced like a missing member; functions stay.
constexpr char16_t kHelperFunctions[] =
    u"function get__nodeValue(str_json,recursion){"
    u"for(var k in str_json){var m=str_json[k],t=Object.prototype.toString.call(m);"
    u"if(t==\"[object Object]\"||t==\"[object Array]\"){if(recursion){get__nodeValue(m,recursion)}}"
    u"else if(t==\"[object String]\"||t==\"[object Number]\"||t==\"[object Boolean]\")"
    u"{str_all.push(m)}}"
    u"return str_all}"
    u"function get__count(c){"
    u"return Object.prototype.toString.call(c)==\"[object Array]\"?c.length:0}"
    u"function get__name_All(a){var r=[];"
    u"if(Object.prototype.toString.call(a)==\"[object Object]\"){"
    u"for(var k in a){if(typeof a[k]!=\"function\"){r.push(k)}}}"
    u"return r.join(\"\\r\\n\")}"
    u"function get__extend(target,source){"
    u"if(Object.prototype.toString.call(target)==\"[object Array]\"){"
    u"for(var i=0;i<source.length;i++){target.push(source[i])}}"
    u"else{for(var k in source){var t=typeof target[k];"
    u"if(t==\"string\"||t==\"boolean\"||t==\"number\"||t==\"undefined\"||target[k]===null)"
    u"{target[k]=source[k]}"
    u"else if(t==\"object\"){target[k]=get__extend(target[k],source[k])}}}"
    u"return target};";

// Added after json2.js: both methods as plain (enumerable) members, only when
// the host lacks them.
constexpr char16_t kObjectMethods[] =
    u"if(typeof Object.prototype.toJSONString!==\"function\"){"
    u"Object.prototype.toJSONString=function(filter){return JSON.stringify(this,filter)};"
    u"Object.prototype.parseJSON=function(filter){return JSON.parse(this,filter)}}";

QString BuildHelperScript() {
  QString script = QString::fromUtf16(kHelperFunctions);
  script += QString::fromUtf8(reinterpret_cast<const char*>(jelvaro::embedded::kJson2Script),
                              static_cast<qsizetype>(jelvaro::embedded::kJson2ScriptSize));
  // json2.min.js ends with a line comment (its source map), so the methods
  // start on a line of their own.
  script += u'\n';
  script += QString::fromUtf16(kObjectMethods);
  return script;
}

}  // namespace

const QString& HelperScript() {
  static const QString script = BuildHelperScript();
  return script;
}

QString PrimingStatement(const QString& rootName) {
  return QStringLiteral("var ") + rootName +
         QStringLiteral(
             " = {}, str_Code = String.fromCharCode(9216), str_reg = new RegExp(str_Code, 'g')");
}
