#pragma once
// Resolves a checked absolute path by walking the engine's values instead of
// compiling a script, wherever that gives exactly what evaluating the path text
// would give; everything else is left to evaluation.
#include <QJSEngine>
#include <QJSValue>
#include <QStringView>

#include "document/root_name.h"

struct FastResolution {
  enum class Outcome {
    Value,     // evaluating the path gives `value` (possibly undefined or null)
    Throws,    // evaluating the path throws (a member read on undefined or null)
    Fallback,  // not decided here: evaluate the path text instead
  };
  Outcome outcome = Outcome::Fallback;
  QJSValue value;
};

// path must pass PathPassesCheck with the same root name.
FastResolution ResolveFast(QJSEngine& engine, QStringView path, QStringView rootName = kRootName);

// Lets a test run every operation through evaluation alone, to compare both routes.
void SetFastPathEnabled(bool enabled);
bool FastPathEnabled();
