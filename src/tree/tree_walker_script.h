#pragma once
// The script that walks a loaded document's values inside its own engine, so a
// whole tree is built by one compiled function instead of a script per value.
#include <QString>

// A function expression (no global name is declared). Evaluated once per
// engine, it gives an object with:
//   FAIL                               the marker of a path that does not resolve
//   names(root)                        the root's member names, split as the
//                                      document's GetMemberNames splits them
//   top(root, names, from, base)       [records, stop]: the top-level members
//                                      names[from..] up to the first whose name is
//                                      not a plain ASCII identifier (other than da)
//   call(d, q, parent, base)           records of the members listed below a value
//   elements(d, q, count, parent, base) records of the elements of a top-level array
// d and q are the value at a path read as it stands and read with the root name
// put before it (or FAIL). Records are one string: per item a code unit '0' + picture
// (or 'T' for "set the text of"), the parent's local id + 1 and the text's length,
// each as two code units (low, high), then the text. Local ids count up from base
// in the order of adding.
const QString& TreeWalkerScript();
