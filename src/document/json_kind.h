#pragma once
// The kind of the value at a path, as 类_json::GetKind reports it. Every routine
// that tells kinds apart (the document's queries, the native index, the tree)
// reads this one enum, so the codes have one home.
#include <QStringView>

enum JsonKind : int {
  kKindOther = -1,  // also a path that does not resolve
  kKindNull = 0,    // also a missing last member
  kKindBoolean = 1,
  kKindNumber = 2,
  kKindObject = 4,
  kKindArray = 5,
  kKindString = 6,
};

// The kind of a value that is neither null nor undefined, from its class text
// (what Object.prototype.toString gives for it): "[object String]" and the
// other four kinds JSON has, anything else kKindOther.
JsonKind JsonKindOfClassText(QStringView classText);
