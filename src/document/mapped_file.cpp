#include "document/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

std::function<void(const QString&)>& OpenedHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

std::size_t WholePages(std::size_t bytes) {
  const std::size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

// Zeroed pages for the whole span first, then the file over its beginning:
// the padding stays zero whatever the file's length. Null when it failed.
void* MapWithPadding(int descriptor, std::size_t size, std::size_t total) {
  void* span = mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (span == MAP_FAILED) return nullptr;
  if (mmap(span, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
    munmap(span, total);
    return nullptr;
  }
  madvise(span, size, MADV_WILLNEED);
  return span;
}

}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  std::swap(mapping_, other.mapping_);
  std::swap(mapped_bytes_, other.mapped_bytes_);
  std::swap(size_, other.size_);
  std::swap(descriptor_, other.descriptor_);
  std::swap(modified_, other.modified_);
  std::swap(guard_, other.guard_);
  return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
  jelvaro::mapping_guard::Unwatch(guard_);
  guard_ = jelvaro::mapping_guard::kNone;
  if (mapping_) munmap(mapping_, mapped_bytes_);
  if (descriptor_ >= 0) close(descriptor_);
  mapping_ = nullptr;
  mapped_bytes_ = 0;
  size_ = 0;
  descriptor_ = -1;
  modified_ = {};
}

bool MappedFile::Open(const QString& path, std::size_t padding) {
  Close();
  const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  // An empty regular file may be a system file whose text is made as it is
  // read (/proc), which only read() sees; a truly empty one reads the same.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
    close(descriptor);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t total = WholePages(size + padding);
  void* span = MapWithPadding(descriptor, size, total);
  const jelvaro::mapping_guard::Slot guard =
      span ? jelvaro::mapping_guard::Watch(span, WholePages(size)) : jelvaro::mapping_guard::kNone;
  if (guard == jelvaro::mapping_guard::kNone) {
    if (span) munmap(span, total);
    close(descriptor);
    return false;
  }
  mapping_ = span;
  mapped_bytes_ = total;
  size_ = size;
  descriptor_ = descriptor;
  modified_ = status.st_mtim;
  guard_ = guard;
  if (OpenedHook()) OpenedHook()(path);
  return true;
}

bool MappedFile::ReadInto(char* out) const {
  // In slices, so that no single call asks the kernel for gigabytes at once.
  constexpr std::size_t kSlice = std::size_t{64} << 20;
  std::size_t done = 0;
  while (done < size_) {
    const std::size_t slice = std::min(kSlice, size_ - done);
    const ssize_t got = pread(descriptor_, out + done, slice, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

void MappedFile::SetOpenedHook(std::function<void(const QString& path)> hook) {
  OpenedHook() = std::move(hook);
}

// A write is seen by the file's modification time. The stat at Open marks
// that time as seen, which makes the kernel (from Linux 6.13) give the next
// write a finer one; an older kernel may keep the time for a write within
// the same clock tick, which no check of the time can see.
bool MappedFile::ChangedSinceOpen() const {
  if (!mapping_) return false;
  if (jelvaro::mapping_guard::Lost(guard_)) return true;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return true;
  return static_cast<std::size_t>(status.st_size) != size_ ||
         status.st_mtim.tv_sec != modified_.tv_sec || status.st_mtim.tv_nsec != modified_.tv_nsec;
}
