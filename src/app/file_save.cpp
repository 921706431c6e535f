#include "app/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/long_work.h"
#include "simdjson.h"

#if defined(__SSE2__)
#include <tmmintrin.h>

#include <array>
#include <cstdint>
#endif

// The file is written with POSIX calls rather than QSaveFile: QSaveFile keeps
// only the permissions Qt models (it drops set-user-ID, set-group-ID and the
// sticky bit), never the owner or group, and does not flush the folder after
// the rename; here each step's own error is the reason given.

FileShape ShapeOfFile(QByteArrayView bytes) {
  FileShape shape;
  if (bytes.isEmpty()) return shape;  // its data may be null, which memchr may not take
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
// 16 units as bytes (right for the ASCII ones), and which of them are not
// ASCII, are CR, are LF: a bit each, the first unit lowest.
struct Block16 {
  __m128i bytes;
  unsigned not_ascii;
  unsigned cr;
  unsigned lf;
};

inline __attribute__((always_inline)) unsigned Bits16(__m128i first, __m128i second) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(first, second)));
}

inline __attribute__((always_inline)) Block16 ReadBlock16(const char16_t* p) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  const __m128i high_bits = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi16('\r');
  const __m128i lf = _mm_set1_epi16('\n');
  const unsigned ascii = Bits16(_mm_cmpeq_epi16(_mm_and_si128(a, high_bits), zero),
                                _mm_cmpeq_epi16(_mm_and_si128(b, high_bits), zero));
  return {_mm_packus_epi16(a, b), ~ascii & 0xFFFF,
          Bits16(_mm_cmpeq_epi16(a, cr), _mm_cmpeq_epi16(b, cr)),
          Bits16(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(b, lf))};
}

// The units of a block that go one by one through PutCharacter: all but ASCII
// written as it is. A CR LF already in the style is written as it is; with
// `drops_cr`, so is the CR LF that becomes LF (the caller leaves its CR out).
inline __attribute__((always_inline)) unsigned UnitsOneByOne(const Block16& block,
                                                             LineBreakStyle breaks,
                                                             bool prev_is_cr, bool next_is_lf,
                                                             bool drops_cr) {
  const unsigned lf_next = (block.lf >> 1) | (next_is_lf ? 0x8000u : 0u);
  const unsigned cr_before = ((block.cr << 1) | (prev_is_cr ? 1u : 0u)) & 0xFFFF;
  switch (breaks) {
    case LineBreakStyle::AsHeld:
      return block.not_ascii;
    case LineBreakStyle::Lf:
      return block.not_ascii | (drops_cr ? block.cr & ~lf_next : block.cr);
    case LineBreakStyle::CrLf:
      return block.not_ascii | (block.lf & ~cr_before) | (block.cr & ~lf_next);
  }
  return 0xFFFF;
}

inline int PlainUnits(unsigned one_by_one) {
  return one_by_one == 0 ? 16 : __builtin_ctz(one_by_one);
}

// Converts 16 units at a time while 17 are left (the 17th tells whether a
// last CR is followed by LF); the units that are not plain ASCII go one by one,
// and the next 16 start right after, so that a short line costs a few steps.
// Every store of 16 bytes fits: 17 units left have room for 51.
char* PutUtf8Sse2(char* out, const char16_t* p, const char16_t* end, LineBreakStyle breaks) {
  const char16_t* const begin = p;
  while (end - p > 16) {
    const Block16 block = ReadBlock16(p);
    const int plain = PlainUnits(UnitsOneByOne(block, breaks, p != begin && p[-1] == u'\r',
                                               p[16] == u'\n', /*drops_cr=*/false));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.bytes);
    p += plain;
    out += plain;
    if (plain < 16) out = PutCharacter(out, p, end, breaks);
  }
  while (p != end) out = PutCharacter(out, p, end, breaks);
  return out;
}

// For each place in 16 bytes, a byte shuffle that leaves that byte out and
// moves the later ones up.
struct alignas(16) ByteShuffle {
  std::uint8_t from[16];
};
constexpr std::array<ByteShuffle, 16> LeavingOneOut() {
  std::array<ByteShuffle, 16> shuffles{};
  for (int left_out = 0; left_out < 16; ++left_out) {
    for (int i = 0; i < 16; ++i) {
      // 0x80 makes a zero byte, past the kept ones.
      shuffles[left_out].from[i] = static_cast<std::uint8_t>(i < left_out ? i : i < 15 ? i + 1 : 0x80);
    }
  }
  return shuffles;
}
constexpr std::array<ByteShuffle, 16> kLeavingOneOut = LeavingOneOut();

// Writes the first `count` of 16 bytes but those in `left_out` (a bit each)
// and returns the new end. A line is rarely shorter than 16 bytes, so there
// is one to leave out or two; the last goes first, so that the places of the
// others stay. One store of 16 bytes: two of 8 at uneven places cost twice
// the whole conversion.
__attribute__((target("ssse3"))) char* PutLeavingOut(char* out, __m128i bytes, unsigned left_out,
                                                     int count) {
  while (left_out != 0) {
    const int last = 31 - __builtin_clz(left_out);
    bytes = _mm_shuffle_epi8(
        bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kLeavingOneOut[last].from)));
    left_out &= ~(1u << last);
    --count;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return out + count;
}

// PutUtf8Sse2 for the Lf style, which also takes a CR LF 16 units at a time:
// the box holds CR LF after an edit, so a file of LF breaks saved after an
// edit has a CR to leave out on every line.
__attribute__((target("ssse3"))) char* PutUtf8LfSsse3(char* out, const char16_t* p,
                                                             const char16_t* end) {
  while (end - p > 16) {
    const Block16 block = ReadBlock16(p);
    const int plain = PlainUnits(UnitsOneByOne(block, LineBreakStyle::Lf, false, p[16] == u'\n',
                                               /*drops_cr=*/true));
    // Every CR among the plain units is one of a CR LF.
    out = PutLeavingOut(out, block.bytes, block.cr & ((1u << plain) - 1), plain);
    p += plain;
    if (plain < 16) out = PutCharacter(out, p, end, LineBreakStyle::Lf);
  }
  while (p != end) out = PutCharacter(out, p, end, LineBreakStyle::Lf);
  return out;
}

bool Ssse3Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return available;
}
#endif

// Converts [p, end) to UTF-8 at out and returns the end of what it wrote
// (at most kMaxBytesPerUnit bytes per unit).
char* PutUtf8(char* out, const char16_t* p, const char16_t* end, LineBreakStyle breaks) {
#if defined(__SSE2__)
  if (breaks == LineBreakStyle::Lf && Ssse3Available()) return PutUtf8LfSsse3(out, p, end);
  return PutUtf8Sse2(out, p, end, breaks);
#else
  while (p != end) out = PutCharacter(out, p, end, breaks);
  return out;
#endif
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

// Writes chunks on a thread of its own, so that the system copies one chunk
// into the file while the next is converted. One chunk at a time: the caller
// fills the other of two buffers meanwhile.
class ChunkWriter {
 public:
  explicit ChunkWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~ChunkWriter() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Waits for the chunk given before; false, with errno set, if it failed.
  bool WaitForLast() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    errno = error_;
    return error_ == 0;
  }

  // The buffer is the writer's until WaitForLast returns.
  void Give(const char* data, size_t size) {
    {
      const std::lock_guard lock(mutex_);
      data_ = data;
      size_ = size;
      pending_ = true;
    }
    changed_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return pending_ || closing_; });
      if (!pending_) return;
      const char* data = data_;
      const size_t size = size_;
      lock.unlock();
      const int error = WriteAll(fd_, data, size) ? 0 : errno;
      // Starts the disk on this chunk rather than leaving it all to the
      // fsync at the end; the fsync still makes it sure.
      if (error == 0) {
        (void)sync_file_range(fd_, offset_, static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE);
      }
      offset_ += static_cast<off64_t>(size);
      lock.lock();
      if (error_ == 0) error_ = error;
      pending_ = false;
      changed_.notify_all();
    }
  }

  const int fd_;
  off64_t offset_ = 0;  // the writer thread's own
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool pending_ = false;
  bool closing_ = false;
  int error_ = 0;
  std::thread thread_;  // last: starts once the rest is set
};

// Writes the text chunk by chunk through two buffers; progress up to 900.
SaveResult WriteText(int fd, QStringView text, LineBreakStyle breaks, WorkProgress& progress) {
  const auto capacity = static_cast<size_t>(
      std::max<qsizetype>(std::min(text.size(), kSaveChunkUnits) * kMaxBytesPerUnit, 1));
  const std::unique_ptr<char[]> buffers[] = {std::unique_ptr<char[]>(new char[capacity]),
                                             std::unique_ptr<char[]>(new char[capacity])};
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  ChunkWriter writer(fd);
  int filling = 0;
  for (qsizetype start = 0; start < text.size(); filling ^= 1) {
    if (progress.Cancelled()) return {SaveResult::Outcome::Cancelled, {}};
    const qsizetype end = ChunkEnd(text, start);
    char* const buffer = buffers[filling].get();
    const char* const filled = PutUtf8(buffer, units + start, units + end, breaks);
    if (!writer.WaitForLast()) return Failure(errno);
    writer.Give(buffer, static_cast<size_t>(filled - buffer));
    start = end;
    progress.Report(static_cast<int>(start * 900 / text.size()));
  }
  if (!writer.WaitForLast()) return Failure(errno);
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
