#include "document/padded_bytes.h"

#include <algorithm>
#include <cstring>

#include "document/json_walk.h"
#include "document/mapped_file.h"

namespace {

constexpr qsizetype kPadding = static_cast<qsizetype>(jelvaro::json_walk::kPadding);
// How much is copied before the file's pages behind it are let go.
constexpr std::size_t kCopyStretch = std::size_t{16} << 20;

// An array of `size` bytes and kPadding zero bytes after them; `copy` fills
// the bytes.
template <typename Copy>
QByteArray PaddedArray(qsizetype size, Copy copy) {
  QByteArray padded(size + kPadding, Qt::Uninitialized);
  copy(padded.data());
  std::memset(padded.data() + size, 0, static_cast<std::size_t>(kPadding));
  // Shrinking an array that no one shares keeps its allocation, and with it
  // the zero bytes after the new size.
  padded.truncate(size);
  return padded;
}

}  // namespace

QByteArray PaddedBytes(std::string_view bytes) {
  return PaddedArray(static_cast<qsizetype>(bytes.size()), [&](char* out) {
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  });
}

QByteArray PaddedBytes(const MappedFile& file) {
  const std::string_view bytes = file.Bytes();
  return PaddedArray(static_cast<qsizetype>(bytes.size()), [&](char* out) {
    for (std::size_t at = 0; at < bytes.size(); at += kCopyStretch) {
      const std::size_t count = std::min(kCopyStretch, bytes.size() - at);
      std::memcpy(out + at, bytes.data() + at, count);
      file.Release(at, at + count);
    }
  });
}

bool HasZeroPadding(const QByteArray& bytes) {
  // A share, for its data_ptr(), which shows where the room is without
  // detaching.
  QByteArray share = bytes;
  if (share.data_ptr().freeSpaceAtEnd() < kPadding) return false;
  const char* after = bytes.constData() + bytes.size();
  return std::all_of(after, after + kPadding, [](char byte) { return byte == 0; });
}
