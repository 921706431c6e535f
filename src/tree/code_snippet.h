#pragma once
// The Easy Language snippet that reads the value at a path with 类_json.
#include <QString>

// Seven lines, each ended by CR LF, with "[代码]" where the path goes.
QString SnippetTemplate();
// The line shown above the snippet in the success box.
QString SnippetNotice();
// The template with every "[代码]" replaced by path, unchanged.
QString BuildSnippet(const QString& path);
