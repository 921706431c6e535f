#pragma once
// The engine's answer, as the authority the commands are checked against.
#include <gtest/gtest.h>

#include <QString>

#include "document/json_document.h"

// The value a fresh document of the source text gives for a path.
inline QString ValueAt(const QString& source, const QString& path) {
  类_json document;
  EXPECT_TRUE(document.解析(source));
  return document.取通用属性(path, true);
}
