#include "tree/viewed_document.h"

#include "document/index_query.h"
#include "document/json_syntax.h"
#include "tree/index_tree_builder.h"
#include "tree/tree_builder.h"

ViewedDocument::ViewedDocument() = default;
ViewedDocument::~ViewedDocument() = default;

void ViewedDocument::Load(const QString& source) {
  if (IsLoadedFrom(source)) return;
  // The earlier document goes first, so two large documents are never held at once.
  engine_.reset();
  source_ = source;
  has_source_ = true;
  error_ = ScriptErrorInfo();
  ++index_builds_;
  if (index_.BuildFromUtf16(source) == JsonIndex::Outcome::Loaded) {
    // 解析 is true unless the root is null.
    loaded_ = index_.Kind(JsonIndex::kRoot) != kKindNull;
    return;
  }
  // The index refuses what it is not sure of. A text the scanner finds broken
  // is one the engine refuses too, at the place the scanner reports.
  const JsonSyntaxError syntax = FindJsonSyntaxError(source);
  if (syntax.found) {
    loaded_ = false;
    error_ = SyntaxErrorInfo(source, syntax);
    return;
  }
  engine_ = std::make_unique<类_json>();
  loaded_ = engine_->解析(source, &error_);
  ++engine_loads_;
}

类_json& ViewedDocument::Engine() {
  if (!engine_) {
    engine_ = std::make_unique<类_json>();
    engine_->解析(source_);
    ++engine_loads_;
  }
  return *engine_;
}

void ViewedDocument::BuildTree(TreeBox& box) {
  if (IndexBuildsTree(index_)) {
    BuildTreeFromIndex(index_, box);
  } else {
    ::BuildTree(Engine(), box);
  }
}

QString ViewedDocument::ValueJson(const QString& path) {
  if (index_.Loaded()) {
    if (std::optional<QString> json = IndexJsonAt(index_, path)) return *std::move(json);
  }
  return Engine().取通用属性(path, true);
}
