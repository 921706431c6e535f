#pragma once
// A file's bytes mapped read-only into memory and followed by zeroed padding,
// as simdjson reads past the end. The bytes are the page cache's own: nothing
// is copied and no fresh memory is written, which on a large file saves more
// than the parse costs. Another program that shortens the file while it is
// mapped makes reading the lost part fault, so a mapping is kept only for as
// long as one command runs.
#include <QString>
#include <cstddef>
#include <string_view>

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  // Maps a regular file with padding readable bytes after it. False, with
  // nothing mapped, for anything else (missing, a folder, a pipe, no permission),
  // which the caller then reads the ordinary way.
  bool Open(const QString& path, std::size_t padding);
  void Close();

  bool IsOpen() const { return mapping_ != nullptr; }
  std::string_view Bytes() const { return {static_cast<const char*>(mapping_), size_}; }

 private:
  void* mapping_ = nullptr;
  std::size_t mapped_bytes_ = 0;
  std::size_t size_ = 0;
};
