// Format and Compress on hand-made texts: the worked example, the
// subtle rules (line start read from the output, raw line breaks and TABs in
// strings, form feeds, unbalanced brackets) and bytes above 127.
#include <gtest/gtest.h>

#include <string>

#include "format/json_text.h"

using namespace std::string_literals;

namespace {

struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FormatExamples : public testing::TestWithParam<TextCase> {};

TEST_P(FormatExamples, GivesExpectedBytes) {
  EXPECT_EQ(FormatJsonText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FormatExamples,
    testing::Values(
        TextCase{"Empty", "", ""},
        TextCase{
            "WorkedExample", R"({"code": 200, "value": [{"name": "x"}]})",
            "{\r\n\t\"code\":\t200,\r\n\t\"value\":\t\r\n\t[\r\n\t\t{\r\n\t\t\t\"name\":\t\"x\"\r\n"
            "\t\t}\r\n\t]\r\n}"},
        TextCase{"EmptyObjectTakesThreeLines", "{}", "{\r\n\t\r\n}"},
        TextCase{"NestedOpenersShareALine", "[[", "[\r\n\t[\r\n\t\t"},
        // A comma ends in "\r\n" at depth 0: the next bracket is at a line start.
        TextCase{"ObjectsAfterCommaAtDepthZero", "{},{}", "{\r\n\t\r\n},\r\n{\r\n\t\r\n}"},
        TextCase{"ArraysAfterCommaAtDepthZero", "[1],[2]", "[\r\n\t1\r\n],\r\n[\r\n\t2\r\n]"},
        // The line-start test looks at the output: blanks between the colon and
        // the bracket are gone and the output still ends in ":\t".
        TextCase{"BracketAfterKeyAndBlanks", "{\"a\" : \t[1]}",
                 "{\r\n\t\"a\":\t\r\n\t[\r\n\t\t1\r\n\t]\r\n}"},
        TextCase{"MoreClosersThanOpeners", "]]", "\r\n]\r\n]"},
        TextCase{"CloserThenOpener", "}{", "\r\n}\r\n{\r\n"},
        TextCase{"OpenerAtNegativeDepth", "]]{1", "\r\n]\r\n]\r\n{\r\n1"},
        TextCase{"StructuralInsideStringCopied", "{\"k\":\"a:b,c{d}\"}",
                 "{\r\n\t\"k\":\t\"a:b,c{d}\"\r\n}"},
        TextCase{"BlanksInsideStringKept", "[\"a b\" , \"c\"]", "[\r\n\t\"a b\",\r\n\t\"c\"\r\n]"},
        TextCase{"RawTabInStringBecomesEscape", "{\"t\":\"a\tb\"}",
                 "{\r\n\t\"t\":\t\"a\\tb\"\r\n}"},
        TextCase{"EscapedRawTabKept", "{\"t\":\"a\\\tb\"}", "{\r\n\t\"t\":\t\"a\\\tb\"\r\n}"},
        TextCase{"EscapedQuoteAndDoubledBackslash", "{\"q\":\"say \\\"hi\\\"\",\"e\":\"\\\\\"}",
                 "{\r\n\t\"q\":\t\"say \\\"hi\\\"\",\r\n\t\"e\":\t\"\\\\\"\r\n}"},
        // The raw line break ends the string; the closing quotation mark then
        // opens one, and the final brace is string content.
        TextCase{"RawLineBreakEndsString", "{\"s\":\"line1\r\nline2\"}",
                 "{\r\n\t\"s\":\t\"line1line2\"}"},
        TextCase{"EscapedRawLineBreakKept", "[\"a\\\rb\"]", "[\r\n\t\"a\\\rb\"\r\n]"},
        TextCase{"FormFeedCopiedAndEndsTheLine", "\f{\"a\":1}", "\f\r\n{\r\n\t\"a\":\t1\r\n}"},
        TextCase{"OtherControlBytesCopied", "a\x01\v b"s, "a\x01\vb"s},
        TextCase{"NulByteCopied", "[\0]"s, "[\r\n\t\0\r\n]"s},
        TextCase{"NotJson", "abc def", "abcdef"},
        TextCase{"BytesAbove127Copied", "{\"\xE5\x90\x8D\":\"\xC3\xA9\"}",
                 "{\r\n\t\"\xE5\x90\x8D\":\t\"\xC3\xA9\"\r\n}"},
        // The second byte of this double-byte character is a backslash: it
        // escapes the quotation mark, so the string runs on to the end.
        TextCase{"DoubleByteWithBackslashEscapes", "[\"\x95\\\",1]", "[\r\n\t\"\x95\\\",1]"},
        TextCase{"UnterminatedString", "{\"a", "{\r\n\t\"a"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

class CompressExamples : public testing::TestWithParam<TextCase> {};

TEST_P(CompressExamples, GivesExpectedBytes) {
  EXPECT_EQ(CompressJsonText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, CompressExamples,
    testing::Values(TextCase{"Empty", "", ""},
                    TextCase{"WorkedExample", R"({"code": 200, "value": [{"name": "x"}]})",
                             R"({"code":200,"value":[{"name":"x"}]})"},
                    TextCase{"BlanksBetweenTokensGo", "{ \"a\" : \"x\ty\" , \"b\" : [ 1 , 2 ] }",
                             "{\"a\":\"x\\ty\",\"b\":[1,2]}"},
                    TextCase{"BlanksInsideStringStay", "{\"c\": \"x y\"}", "{\"c\":\"x y\"}"},
                    TextCase{"FormFeedsOutsideGo", "\f{ \"a\" : 1 }\f", "{\"a\":1}"},
                    TextCase{"FormFeedInsideStays", "[\"a\fb\"]", "[\"a\fb\"]"},
                    TextCase{"LineBreaksOutsideGo", "[\r\n\t1,\n\r2\r\n]\n", "[1,2]"},
                    TextCase{"EscapesCopied", "{\"u\":\"\\u0041\",\"v\":\"\\\\\"}",
                             "{\"u\":\"\\u0041\",\"v\":\"\\\\\"}"},
                    TextCase{"EscapedRawTabKept", "[\"a\\\tb\"]", "[\"a\\\tb\"]"},
                    TextCase{"EscapedRawLineBreakKept", "[\"a\\\nb\"]", "[\"a\\\nb\"]"},
                    // After the raw line break the string state is reversed: the space
                    // after the second colon is string content.
                    TextCase{"RawLineBreakEndsString", "{\"s\":\"a\r\nb\",\"t\": 1}",
                             "{\"s\":\"ab\",\"t\": 1}"},
                    TextCase{"OtherControlBytesKept", "\x01 \v\x1F\0 x"s, "\x01\v\x1F\0x"s},
                    TextCase{"BytesAbove127Copied", "{ \"\xE5\x90\x8D\" : \"\xC3\xA9 \" }",
                             "{\"\xE5\x90\x8D\":\"\xC3\xA9 \"}"},
                    TextCase{"DoubleByteWithBackslashEscapes", "[\"\x95\\\", 1]",
                             "[\"\x95\\\", 1]"},
                    TextCase{"BackslashOutsideStringEscapesNothing", "\\\" a\" b", "\\\" a\"b"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
