#pragma once
// Kind codes of a value as 类_json::GetKind reports them, and the picture the
// tree box shows for each.
#include "tree/tree_box.h"

using JsonKind = int;

inline constexpr JsonKind kKindOther = -1;  // also a path that does not resolve
inline constexpr JsonKind kKindNull = 0;    // also a missing last member
inline constexpr JsonKind kKindBoolean = 1;
inline constexpr JsonKind kKindNumber = 2;
inline constexpr JsonKind kKindObject = 4;
inline constexpr JsonKind kKindArray = 5;
inline constexpr JsonKind kKindString = 6;

// Pictures of the tree box's image list.
inline constexpr NodeImage kImageOther = 0;    // red "?"
inline constexpr NodeImage kImageNumber = 1;   // dark red "数"
inline constexpr NodeImage kImageString = 2;   // green "文"
inline constexpr NodeImage kImageBoolean = 3;  // blue "逻"
inline constexpr NodeImage kImageObject = 4;   // cyan "对"
inline constexpr NodeImage kImageArray = 5;    // magenta "组"
inline constexpr NodeImage kImageNull = 6;     // grey "空"

// Any code outside the table gives the "?" picture.
constexpr NodeImage KindToImage(JsonKind kind) {
  switch (kind) {
    case kKindNull:
      return kImageNull;
    case kKindBoolean:
      return kImageBoolean;
    case kKindNumber:
      return kImageNumber;
    case kKindObject:
      return kImageObject;
    case kKindArray:
      return kImageArray;
    case kKindString:
      return kImageString;
    default:
      return kImageOther;
  }
}
