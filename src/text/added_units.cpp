/*
 * Stores appended UTF-16 units in fixed-size chunks and copies ranges back out. Writing happens
 * only behind size_, so units already there stay untouched.
 */
#include "text/added_units.h"

#include <algorithm>
#include <cstring>

void AddedUnits::Append(QStringView text) {
  const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
  qsizetype left = text.size();
  while (left > 0) {
    const qsizetype offset = size_ % kChunkUnits;
    // At 65536 units with one chunk, offset is 0 and 1 == 1, so a second chunk is needed.
    if (offset == 0 && size_ / kChunkUnits == static_cast<qsizetype>(chunks_.size())) {
      chunks_.emplace_back(new char16_t[static_cast<size_t>(kChunkUnits)]);
    }
    const qsizetype take = std::min(left, kChunkUnits - offset);
    std::memcpy(chunks_.back().get() + offset, in, static_cast<size_t>(take) * sizeof(char16_t));
    in += take;
    left -= take;
    size_ += take;
  }
}

void AddedUnits::Clear() {
  // Chunks shared with a copy of this object live on until that copy lets go.
  chunks_.clear();
  chunks_.shrink_to_fit();
  size_ = 0;
}

char16_t* AddedUnits::Copy(qsizetype from, qsizetype count, char16_t* out) const {
  ForEachStretch(from, count, [&](const char16_t* units, qsizetype n) {
    std::memcpy(out, units, static_cast<size_t>(n) * sizeof(char16_t));
    out += n;
  });
  return out;
}
