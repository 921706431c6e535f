#include "tree/code_snippet.h"

namespace {

// The assignment uses the full-width equals sign U+FF1D and the placeholder sits
// between U+201C and U+201D, as Easy Language source writes them.
constexpr char16_t kTemplate[] =
    u".版本 2\r\n"
    u"\r\n"
    u".局部变量 Json, 类_json\r\n"
    u".局部变量 str, 文本型\r\n"
    u"\r\n"
    u"Json.解析 (#Json文本)\r\n"
    u"str \uFF1D Json.取通用属性 (\u201C[代码]\u201D, 真)\r\n";

constexpr char16_t kPlaceholder[] = u"[代码]";

constexpr char16_t kNotice[] = u"Tumsel模块自行导入，代码直接粘贴到子程序即可！代码如下：\r\n";

}  // namespace

QString SnippetTemplate() { return QString::fromUtf16(kTemplate); }

QString SnippetNotice() { return QString::fromUtf16(kNotice); }

QString BuildSnippet(const QString& path) {
  QString snippet = SnippetTemplate();
  snippet.replace(QString::fromUtf16(kPlaceholder), path);
  return snippet;
}
