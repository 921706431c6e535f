#pragma once
// The picture the tree box shows for each kind of value.
#include "document/json_kind.h"

// Index into the tree box's image list of seven pictures.
using NodeImage = int;

// Pictures of the tree box's image list.
inline constexpr NodeImage kImageOther = 0;    // red "?"
inline constexpr NodeImage kImageNumber = 1;   // dark red "数"
inline constexpr NodeImage kImageString = 2;   // green "文"
inline constexpr NodeImage kImageBoolean = 3;  // blue "逻"
inline constexpr NodeImage kImageObject = 4;   // cyan "对"
inline constexpr NodeImage kImageArray = 5;    // magenta "组"
inline constexpr NodeImage kImageNull = 6;     // grey "空"

// A code outside the enum's names (a kind read from elsewhere) gives the "?"
// picture.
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
