#include "app/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/long_work.h"
#include "simdjson.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The file is written with POSIX calls rather than QSaveFile: QSaveFile keeps
// only the permissions Qt models (it drops set-user-ID, set-group-ID and the
// sticky bit), never the owner or group, and does not flush the folder after
// the rename; here each step's own error is the reason given.

FileShape ShapeOfFile(QByteArrayView bytes) {
  FileShape shape;
  const char* data = bytes.data();
  const auto size = static_cast<size_t>(bytes.size());
  const auto* first_lf = static_cast<const char*>(std::memchr(data, '\n', size));
  const size_t before_lf = first_lf ? static_cast<size_t>(first_lf - data) : size;
  // A CR before the first LF is the first break, whether CR LF or alone.
  if (std::memchr(data, '\r', before_lf)) {
    shape.breaks = LineBreakStyle::CrLf;
  } else if (first_lf) {
    shape.breaks = LineBreakStyle::Lf;
  }
  shape.valid_utf8 = simdjson::validate_utf8(data, size);
  return shape;
}

namespace {

// ---- UTF-16 to UTF-8 with the line breaks rewritten ----------------------

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// At most 3 bytes per unit: a BMP character takes 3, a pair 4 for 2 units, a
// break written as CR LF 2 for its LF or CR.
constexpr qsizetype kMaxBytesPerUnit = 3;

char* PutBreak(char* out, LineBreakStyle breaks) {
  if (breaks == LineBreakStyle::CrLf) *out++ = '\r';
  *out++ = '\n';
  return out;
}

// Writes the character at *p (one unit, or a surrogate pair) and moves p past
// it. A surrogate without its other half has no UTF-8 form; it is written as
// U+FFFD, as Qt's own decoders show a byte they cannot read.
char* PutCharacter(char* out, const char16_t*& p, const char16_t* end, LineBreakStyle breaks) {
  const char16_t u = *p++;
  if (u < 0x80) {
    if (breaks != LineBreakStyle::AsHeld && (u == '\r' || u == '\n')) {
      if (u == '\r' && p != end && *p == '\n') ++p;
      return PutBreak(out, breaks);
    }
    *out++ = static_cast<char>(u);
  } else if (u < 0x800) {
    *out++ = static_cast<char>(0xC0 | (u >> 6));
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
  } else if (IsHighSurrogate(u) && p != end && IsLowSurrogate(*p)) {
    const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    const char32_t c = IsSurrogate(u) ? 0xFFFD : u;
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

#if defined(__SSE2__)
// Copies 16 units as 16 bytes when all are ASCII and, unless breaks are kept
// as held, none is CR or LF; false (nothing written) otherwise.
bool PutPlainAscii16(char* out, const char16_t* p, LineBreakStyle breaks) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  const __m128i high_bits = _mm_set1_epi16(static_cast<short>(0xFF80));
  __m128i special = _mm_and_si128(_mm_or_si128(a, b), high_bits);
  special = _mm_xor_si128(_mm_cmpeq_epi16(special, _mm_setzero_si128()), _mm_set1_epi16(-1));
  if (breaks != LineBreakStyle::AsHeld) {
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi16(a, cr), _mm_cmpeq_epi16(a, lf)));
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi16(b, cr), _mm_cmpeq_epi16(b, lf)));
  }
  if (_mm_movemask_epi8(special) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
  return true;
}
#endif

// Converts [p, end) to UTF-8 at out and returns the end of what it wrote
// (at most kMaxBytesPerUnit bytes per unit).
char* PutUtf8(char* out, const char16_t* p, const char16_t* end, LineBreakStyle breaks) {
  while (p != end) {
#if defined(__SSE2__)
    while (end - p >= 16 && PutPlainAscii16(out, p, breaks)) {
      p += 16;
      out += 16;
    }
    // The 16 units that held something else go one by one.
    const char16_t* slow_end = p + std::min<std::ptrdiff_t>(16, end - p);
#else
    const char16_t* slow_end = end;
#endif
    while (p < slow_end) out = PutCharacter(out, p, end, breaks);
  }
  return out;
}

// Where the chunk starting at `start` ends: never between the halves of a
// surrogate pair, nor between the CR and LF of one break.
qsizetype ChunkEnd(QStringView text, qsizetype start) {
  qsizetype end = std::min(text.size(), start + kSaveChunkUnits);
  if (end == text.size()) return end;
  if (IsHighSurrogate(text[end - 1].unicode())) --end;
  if (text[end - 1] == u'\r') --end;
  return end;
}

// ---- The file system -------------------------------------------------------

QString SystemReason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

SaveResult Failure(int error) { return {SaveResult::Outcome::Failed, SystemReason(error)}; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: a symbolic link is followed to the file it names
// (which may not exist yet), so that the link stays a link.
std::optional<std::string> FollowLinks(std::string path, int& error) {
  constexpr int kMostLinks = 40;  // as the kernel's own limit on a path
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      error = errno;
      return std::nullopt;
    }
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + '/' + target;
  }
  error = ELOOP;
  return std::nullopt;
}

// A file created beside the target under a name no other file has; removed
// again unless it was renamed into place.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }

  // False with errno set when no file could be made.
  bool Create(const std::string& target, mode_t mode) {
    const std::string base = target.substr(target.find_last_of('/') + 1);
    // Room for the prefix and suffix within the longest name a folder takes.
    const std::string stem = FolderOf(target) + "/." + base.substr(0, 200) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string path =
          stem + std::to_string(QRandomGenerator::global()->generate64() % 1000000000) + ".tmp";
      fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        path_ = path;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Flushes the file to disk and closes it; errno set on false.
  bool SyncAndClose() {
    const bool synced = fsync(fd_) == 0;
    const int sync_error = errno;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced) errno = sync_error;
    return synced && closed;
  }

  // The file stays where it was renamed to.
  void Keep() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The old file's owner, group and mode on the new one. The owner and group
// only where the system allows (a user cannot give a file away); changing them
// first, since a change of owner clears the set-user-ID bit.
bool CopyOwnerAndMode(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Flushes the folder so that the rename itself survives a crash; a folder
// that cannot be flushed does not undo a save that has happened.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

// Writes the text chunk by chunk through one buffer; progress up to 900.
SaveResult WriteText(int fd, QStringView text, LineBreakStyle breaks, WorkProgress& progress) {
  const qsizetype capacity = std::min(text.size(), kSaveChunkUnits) * kMaxBytesPerUnit;
  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(std::max<qsizetype>(capacity, 1))]);
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype start = 0; start < text.size();) {
    if (progress.Cancelled()) return {SaveResult::Outcome::Cancelled, {}};
    const qsizetype end = ChunkEnd(text, start);
    const char* filled = PutUtf8(buffer.get(), units + start, units + end, breaks);
    if (!WriteAll(fd, buffer.get(), static_cast<size_t>(filled - buffer.get()))) {
      return Failure(errno);
    }
    start = end;
    progress.Report(static_cast<int>(start * 900 / text.size()));
  }
  return {};
}

}  // namespace

SaveResult SaveTextToFile(const QString& file_name, const QString& text, LineBreakStyle breaks,
                          WorkProgress& progress) {
  if (file_name.isEmpty()) return Failure(ENOENT);
  int error = 0;
  const std::optional<std::string> target = FollowLinks(QFile::encodeName(file_name).toStdString(), error);
  if (!target) return Failure(error);
  struct stat old {};
  const bool exists = stat(target->c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failure(errno);
  if (exists && S_ISDIR(old.st_mode)) return Failure(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return {SaveResult::Outcome::Failed, QStringLiteral("Not a regular file")};
  // A file made read-only stays unchanged, as writing to it in place would.
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return Failure(errno);

  TemporaryFile temporary;
  // Until the old mode is copied, only this user may read what is written.
  if (!temporary.Create(*target, exists ? 0600 : 0666)) return Failure(errno);
  SaveResult written = WriteText(temporary.Fd(), text, breaks, progress);
  if (written.outcome != SaveResult::Outcome::Saved) return written;
  // After the writes: a write by a user without the right to keep them clears
  // the set-user-ID and set-group-ID bits.
  if (exists && !CopyOwnerAndMode(temporary.Fd(), old)) return Failure(errno);
  if (!temporary.SyncAndClose()) return Failure(errno);
  // The last moment a cancel can still leave the old file in place.
  if (progress.Cancelled()) return {SaveResult::Outcome::Cancelled, {}};
  if (rename(temporary.Path().c_str(), target->c_str()) != 0) return Failure(errno);
  temporary.Keep();
  SyncFolder(FolderOf(*target));
  progress.Report(1000);
  return {};
}
