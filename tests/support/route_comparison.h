#pragma once
// Runs one source text through both routes of Parse and selection, the engine's
// document and the index, and tells the first way in which they differ: the
// load result and error position, the Parse items (text, picture, parent) in
// order, and the displayed value of every stride-th item and of the root.
// Shared by the differential test and the fuzz target that compares the routes.
#include <QByteArray>
#include <QString>
#include <string>

struct RouteComparison {
  std::string difference;      // empty when both routes agree
  bool index_alone = false;    // the index answered without starting the engine
};

RouteComparison CompareRoutes(const QString& source, int stride = 1);

// The same for a file's bytes, as the command line and a drop read them: both
// as given and padded as a file read for the source box is.
RouteComparison CompareRoutesOnBytes(const QByteArray& bytes, int stride = 1);
