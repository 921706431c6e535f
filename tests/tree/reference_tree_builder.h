#pragma once
// The tree builder as first written: every level of the recursion loads the
// source text into a document of its own and asks it through path queries. Slow
// (a load and a script per query), but plainly the intended listing; the real
// builder is compared against it.
#include <QString>
#include <QStringList>

#include "tree/tree_sink.h"

struct ReferenceBuild {
  // Paths GetKind was asked for, in order, when given.
  QStringList* kind_paths = nullptr;
};

void ReferenceBuildTree(const QString& source, const QString& path, TreeItem parent, bool top_level,
                        TreeSink& box, const ReferenceBuild& options = {});
