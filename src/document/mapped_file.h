#pragma once
// A file's bytes mapped read-only into memory and followed by zeroed padding,
// as simdjson reads past the end. The bytes are the page cache's own: nothing
// is copied and no fresh memory is written, which on a large file saves more
// than the parse costs.
//
// Another program may shorten, rewrite or delete the file while it is mapped.
// Deleting it, or putting another file in its place, leaves the mapping as it
// was. Shortening it would make reading the lost part fault; the mapping is
// watched (mapping_guard.h), so such a read sees zeros instead. Writing it in
// place shows through the mapping. Either way the bytes read may no longer be
// the file's as it was opened, which ChangedSinceOpen tells: whoever read them
// asks once done and drops what it made of them.
#include <QString>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string_view>

#include "document/mapping_guard.h"

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  // Maps a regular file with padding readable bytes after it. False, with
  // nothing mapped, for anything else (missing, empty, a folder, a pipe, no
  // permission), which the caller then reads the ordinary way.
  bool Open(const QString& path, std::size_t padding);
  void Close();

  bool IsOpen() const { return mapping_ != nullptr; }
  std::string_view Bytes() const { return {static_cast<const char*>(mapping_), size_}; }

  // Copies the file's bytes into out (room for Bytes().size()) with read(),
  // not through the mapping: the kernel copies straight out of the page
  // cache, where reading the mapping first faults in every page (at 1 GB
  // about 0.4 s against 1.6 s). False when the file no longer has that many
  // bytes; ChangedSinceOpen still tells whether they are the file's at Open.
  bool ReadInto(char* out) const;

  // True when the bytes read so far may differ from the file's at Open: a read
  // met a part cut off, or the file was written or resized since. Checked
  // after the reading it covers.
  bool ChangedSinceOpen() const;

  // Tests change a file between its mapping and the first read, where another
  // program might: the hook runs with the path after every Open that mapped
  // a file. Set while no file is being opened; an empty one removes it.
  static void SetOpenedHook(std::function<void(const QString& path)> hook);

 private:
  void* mapping_ = nullptr;
  std::size_t mapped_bytes_ = 0;
  std::size_t size_ = 0;
  int descriptor_ = -1;  // kept to ask the file, wherever it went, whether it changed
  timespec modified_{};
  jelvaro::mapping_guard::Slot guard_ = jelvaro::mapping_guard::kNone;
};
