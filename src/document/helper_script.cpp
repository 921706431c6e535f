#include "document/helper_script.h"

#include "document/embedded_scripts.h"

namespace {

// The texts are the script files' bytes exactly as written, with no line
// break added between the document's functions and json2.js.
//
// helper_functions.js:
//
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
//
// object_methods.js, added after json2.js: both methods as plain (enumerable)
// members, only when the host lacks them.
QString EmbeddedText(const unsigned char* bytes, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

QString BuildHelperScript() {
  QString script =
      EmbeddedText(jelvaro::embedded::kHelperFunctions, jelvaro::embedded::kHelperFunctionsSize);
  script += EmbeddedText(jelvaro::embedded::kJson2Script, jelvaro::embedded::kJson2ScriptSize);
  // json2.min.js ends with a line comment (its source map), so the methods
  // start on a line of their own.
  script += u'\n';
  script += EmbeddedText(jelvaro::embedded::kObjectMethods, jelvaro::embedded::kObjectMethodsSize);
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
