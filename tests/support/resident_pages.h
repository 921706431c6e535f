#pragma once
// What a test of memory leaving the process looks at: how many pages of a
// span are resident, and texts made file backed from a size of the test's.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

#include "text/file_backed_bytes.h"
#include "text/shared_text.h"

inline qsizetype PageBytes() { return static_cast<qsizetype>(sysconf(_SC_PAGESIZE)); }

// How many of the pages of [begin, begin + size) the process holds now, from
// /proc/self/pagemap (bit 63: present in memory).
inline qsizetype ResidentPages(const char* begin, qsizetype size) {
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pagemap < 0) return -1;
  const auto page = static_cast<std::uintptr_t>(PageBytes());
  const auto first = reinterpret_cast<std::uintptr_t>(begin) / page;
  const auto last =
      (reinterpret_cast<std::uintptr_t>(begin) + static_cast<std::uintptr_t>(size) - 1) / page;
  qsizetype resident = 0;
  for (std::uintptr_t at = first; at <= last; ++at) {
    std::uint64_t entry = 0;
    if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(at * sizeof entry)) !=
        static_cast<ssize_t>(sizeof entry)) {
      resident = -1;
      break;
    }
    resident += static_cast<qsizetype>(entry >> 63);
  }
  close(pagemap);
  return resident;
}

inline qsizetype ResidentPages(const QByteArray& bytes) {
  return ResidentPages(bytes.constData(), bytes.size());
}

// For its lifetime, large texts are file backed from this size on.
class FileBackedFrom {
 public:
  explicit FileBackedFrom(qsizetype size) { SharedText::SetFileBackedFrom(size); }
  ~FileBackedFrom() { SharedText::SetFileBackedFrom(-1); }
  FileBackedFrom(const FileBackedFrom&) = delete;
  FileBackedFrom& operator=(const FileBackedFrom&) = delete;
};

// Whether bytes can move to a file here: the temporary folder is on a disk.
inline bool TemporaryFolderOnADisk() {
  QByteArray bytes(4 * PageBytes(), 'x');
  FileBackedBytes probe(bytes.constData(), bytes.size());
  return probe.MoveToFile();
}
