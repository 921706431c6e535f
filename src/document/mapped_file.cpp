#include "document/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <utility>

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  std::swap(mapping_, other.mapping_);
  std::swap(mapped_bytes_, other.mapped_bytes_);
  std::swap(size_, other.size_);
  return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
  if (mapping_) munmap(mapping_, mapped_bytes_);
  mapping_ = nullptr;
  mapped_bytes_ = 0;
  size_ = 0;
}

bool MappedFile::Open(const QString& path, std::size_t padding) {
  Close();
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t total = (size + padding + page - 1) / page * page;
  // Zeroed pages for the whole span first, then the file over its beginning:
  // the padding stays zero whatever the file's length.
  void* span = mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  bool mapped = span != MAP_FAILED;
  if (mapped && size > 0) {
    mapped = mmap(span, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) != MAP_FAILED;
    if (mapped) madvise(span, size, MADV_WILLNEED);
    if (!mapped) munmap(span, total);
  }
  close(fd);
  if (!mapped) return false;
  mapping_ = span;
  mapped_bytes_ = total;
  size_ = size;
  return true;
}
