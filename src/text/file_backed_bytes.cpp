#include "text/file_backed_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdint>

namespace {

constexpr long kTmpfsMagic = 0x01021994;
constexpr long kRamfsMagic = 0x858458f6;

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// A file no other program can reach: made without a name in the temporary
// folder, unless that folder lives in memory. -1 when none could be made or
// it could not be given room for `size` bytes.
int OpenPrivateFile(qsizetype size) {
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
  struct statfs system {};
  if (statfs(folder.constData(), &system) != 0) return -1;
  if (system.f_type == kTmpfsMagic || system.f_type == kRamfsMagic) return -1;
  const int file = open(folder.constData(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (file < 0) return -1;
  // Room taken now, so that a full disk shows here rather than while moving.
  if (posix_fallocate(file, 0, static_cast<off_t>(size)) != 0) {
    close(file);
    return -1;
  }
  return file;
}

bool WriteAll(int file, const char* bytes, qsizetype size, qsizetype offset) {
  while (size > 0) {
    const ssize_t written =
        pwrite(file, bytes, static_cast<std::size_t>(size), static_cast<off_t>(offset));
    if (written <= 0) return false;
    bytes += written;
    size -= written;
    offset += written;
  }
  return true;
}

}  // namespace

FileBackedBytes::FileBackedBytes(const char* begin, qsizetype size) : begin_(begin), size_(size) {
  const std::uintptr_t page = PageSize();
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t end = (at + static_cast<std::uintptr_t>(size)) & ~(page - 1);
  if (size > 0 && end > first) {
    first_page_ = reinterpret_cast<char*>(first);
    page_bytes_ = static_cast<qsizetype>(end - first);
  }
}

FileBackedBytes::~FileBackedBytes() {
  // The mapping stays with the array, which frees it; it keeps the file too.
  if (file_ >= 0) close(file_);
}

bool FileBackedBytes::Moved() const {
  const std::lock_guard lock(mutex_);
  return page_bytes_ > 0 && moved_ == page_bytes_;
}

bool FileBackedBytes::MoveToFile(const std::function<bool()>& stop) {
  const std::lock_guard lock(mutex_);
  if (page_bytes_ == 0 || failed_) return false;
  if (moved_ == page_bytes_) return true;
  if (file_ < 0) file_ = OpenPrivateFile(page_bytes_);
  if (file_ < 0) {
    failed_ = true;
    return false;
  }
  const bool done = MoveStretches(stop);
  if (done || failed_) {
    close(file_);
    file_ = -1;
  }
  return done;
}

// Each stretch is written to the file, then the file's pages are mapped over
// the stretch's own in one step: a reader meanwhile sees the old pages or
// the new, which hold the same bytes.
bool FileBackedBytes::MoveStretches(const std::function<bool()>& stop) {
  while (moved_ < page_bytes_) {
    if (stop && stop()) return false;
    const qsizetype count = std::min(kStretch, page_bytes_ - moved_);
    char* const at = first_page_ + moved_;
    if (!WriteAll(file_, at, count, moved_)) {
      failed_ = true;
      return false;
    }
    // Writable, as the array's memory was: a write would only copy the page.
    if (mmap(at, static_cast<std::size_t>(count), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
             file_, static_cast<off_t>(moved_)) == MAP_FAILED) {
      failed_ = true;
      return false;
    }
    moved_ += count;
  }
  return true;
}

void FileBackedBytes::Release(qsizetype from, qsizetype to) const {
  const std::lock_guard lock(mutex_);
  const std::uintptr_t page = PageSize();
  const auto moved_begin = reinterpret_cast<std::uintptr_t>(first_page_);
  const std::uintptr_t moved_end = moved_begin + static_cast<std::uintptr_t>(moved_);
  const auto base = reinterpret_cast<std::uintptr_t>(begin_);
  const std::uintptr_t first =
      std::max(moved_begin, (base + static_cast<std::uintptr_t>(std::max<qsizetype>(from, 0)) +
                             page - 1) & ~(page - 1));
  const std::uintptr_t end = std::min(
      moved_end, (base + static_cast<std::uintptr_t>(std::min(to, size_))) & ~(page - 1));
  if (end <= first) return;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
