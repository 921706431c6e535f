#pragma once
// The two built-in sample documents of the buttons 按钮1 and 按钮2: each one
// JSON object on a single line, with no tab and no backslash escape.
#include <QString>

// A shop listing response: "data", "status", "message", "result"; compact.
QString SampleDocument1();
// A small code/value document with one blank behind every colon and comma.
QString SampleDocument2();
