/*
 * Builds random JSON text by recursive descent, drawing names, texts and numbers from fixed
 * tables. Next picks the outermost value and hands down one budget by reference, so that sibling
 * and nested values all draw on the same count. Value chooses between containers and leaves, and
 * Object and Array call back into it for their contents. The random state lives in the object, so
 * successive calls carry on one sequence.
 */
#include "support/quirky_documents.h"

#include <array>

namespace {

// Written as JSON string bodies (escapes as they stand in the text).
constexpr std::array kNames = {
    "a", "b", "id", "name", "da", "data", "a.b", "x.y.z", "da.a", "da[0]", "[0]", "['a']", "it's",
    "say \\\"hi\\\"", "back\\\\slash", "cr\\rlf\\n", "crlf\\r\\nsplit", "tab\\t", "toJSON",
    "toJSONString", "parseJSON", "__proto__", "constructor", "hasOwnProperty", "toString",
    "valueOf", "length", "prototype", "0", "1", "2", "10", "01", "-1", "1.5", "1e3",
    "4294967294", "4294967295", "12345678901", "007", "", " ", "first name", "a-b", "a:b", "1a",
    "名字", "值", "$x", "_y", "😀", "a😀", "\\ud83d\\ude00", "\\ud800", "\\udc00x", "\\u0061",
    "\\u0030", "\\u2028", "\ufeffbom", "\\ufeffbom", "null", "true", "class", "\\/slash", "x[0]", "da['x']", "a\\\\.b"};

constexpr std::array kTexts = {
    "", "x", "文本", "😀", "\\ud83d\\ude00", "\\ud800", "\\udbff", "\\udc00", "a\\ud800b",
    "\\u0000", "\\u001f", "\\u007f", "\\u2028\\u2029", "\\b\\f\\n\\r\\t", "\\\"\\\\\\/",
    "\\u00e9\\u00E9", "tab\\there", "\u00a0nbsp", "a,b", "[2020年7月20日20时0分0秒]"};

// Kept as text, so that spellings such as -0 and 1E+2 reach the parser unchanged instead of
// passing through a double.
constexpr std::array kNumbers = {
    "0", "-0", "1", "-1", "0.1", "1e21", "1e-7", "1.5e300", "5e-324", "2.5e-324",
    "1.7976931348623157e308", "9007199254740993", "123456789012345678901234567890",
    "18446744073709551616", "1E+2", "1e-6", "123e-9", "0.000001", "1e20", "-1.25e-10",
    "33554431", "33554432", "-33554432", "4294967295", "0.30000000000000004", "100", "2e-308"};

}  // namespace

QString QuirkyDocuments::Next(int values) {
  int budget = values;
  // Mostly objects at the top, where names are read as paths.
  const std::string text = Pick(8) == 0 ? Value(0, budget) : Object(0, budget);
  return QString::fromStdString(text);
}

std::string QuirkyDocuments::Value(int depth, int& budget) {
  --budget;
  // Once the budget is spent or depth passes 12, the choice falls in 3 to 7, which are leaves or
  // empty containers, and so the recursion ends. With a budget of 1, the decrement leaves 0 and
  // the value is a leaf.
  const int choice = budget <= 0 || depth > 12 ? 3 + Pick(5) : Pick(8);
  switch (choice) {
    case 0:
    case 1:
      return Object(depth + 1, budget);
    case 2:
      return Array(depth + 1, budget);
    case 3:
      return Text();
    case 4:
      return Number();
    case 5:
      return Pick(2) ? "true" : "false";
    case 6:
      return "null";
    default:
      return Pick(2) ? "{}" : "[]";
  }
}

std::string QuirkyDocuments::Object(int depth, int& budget) {
  std::string text = "{";
  // Zero to five members. The count is not cut when the budget runs out: the remaining ones become
  // leaves, so a document can exceed the number asked for.
  const int members = Pick(6);
  for (int i = 0; i < members; ++i) {
    if (i > 0) text += ',';
    text += '"' + Name() + "\":" + Value(depth, budget);
  }
  return text + '}';
}

std::string QuirkyDocuments::Array(int depth, int& budget) {
  std::string text = "[";
  const int elements = Pick(5);
  for (int i = 0; i < elements; ++i) {
    if (i > 0) text += ',';
    text += Value(depth, budget);
  }
  return text + ']';
}

// The entry is already escaped, so Object puts quotes around it and nothing more. Draws are
// independent, so a name can repeat within one object.
std::string QuirkyDocuments::Name() { return kNames[Pick(static_cast<int>(kNames.size()))]; }

std::string QuirkyDocuments::Text() {
  return '"' + std::string(kTexts[Pick(static_cast<int>(kTexts.size()))]) + '"';
}

std::string QuirkyDocuments::Number() {
  return kNumbers[Pick(static_cast<int>(kNumbers.size()))];
}
