/*
 * Matches the class text exactly, case and brackets included, so text that differs in one
 * character comes back as kKindOther.
 */
#include "document/json_kind.h"

JsonKind JsonKindOfClassText(QStringView classText) {
  if (classText == u"[object String]") return kKindString;
  if (classText == u"[object Array]") return kKindArray;
  if (classText == u"[object Object]") return kKindObject;
  if (classText == u"[object Number]") return kKindNumber;
  if (classText == u"[object Boolean]") return kKindBoolean;
  return kKindOther;
}
