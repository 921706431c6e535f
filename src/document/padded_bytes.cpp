#include "document/padded_bytes.h"

#include <algorithm>
#include <cstring>

#include "document/json_walk.h"

namespace {
constexpr qsizetype kPadding = static_cast<qsizetype>(jelvaro::json_walk::kPadding);
}  // namespace

QByteArray PaddedArray(qsizetype size) {
  QByteArray padded(size + kPadding, Qt::Uninitialized);
  std::memset(padded.data() + size, 0, static_cast<std::size_t>(kPadding));
  // Shrinking an array that no one shares keeps its allocation, and with it
  // the zero bytes after the new size.
  padded.truncate(size);
  return padded;
}

QByteArray PaddedBytes(std::string_view bytes) {
  QByteArray padded = PaddedArray(static_cast<qsizetype>(bytes.size()));
  if (!bytes.empty()) std::memcpy(padded.data(), bytes.data(), bytes.size());
  return padded;
}

bool HasZeroPadding(const QByteArray& bytes) {
  // A share, for its data_ptr(), which shows where the room is without
  // detaching.
  QByteArray share = bytes;
  if (share.data_ptr().freeSpaceAtEnd() < kPadding) return false;
  const char* after = bytes.constData() + bytes.size();
  return std::all_of(after, after + kPadding, [](char byte) { return byte == 0; });
}
