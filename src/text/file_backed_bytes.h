#pragma once
// A large text's bytes given a file of their own behind them, so that their
// pages can leave the process and come back from the page cache when read
// again. Without swap, bytes in ordinary memory stay resident for as long as
// they live: an opened file's text held for the source box and its undo
// would stay beside the copy an edit is read back into.
//
// The file is a private, nameless temporary one that no other program can
// open, shorten or rewrite, so the bytes read back are always the bytes
// moved. Its pages are mapped over the array's own, in place: every holder of
// the array keeps reading the same addresses, and the array frees them as it
// always did. Only whole pages inside the bytes move; the partial pages at
// either end (shared with the allocation's header and padding) stay.
//
// The bytes must not change once moved; reading them from any thread stays
// safe while they move or are released.
#include <QtGlobal>
#include <functional>
#include <mutex>

class FileBackedBytes {
 public:
  // The bytes [begin, begin + size), which must outlive this.
  FileBackedBytes(const char* begin, qsizetype size);
  ~FileBackedBytes();
  FileBackedBytes(const FileBackedBytes&) = delete;
  FileBackedBytes& operator=(const FileBackedBytes&) = delete;

  // Moves the bytes to the file, a stretch at a time, each stretch leaving
  // memory as it goes; once done, later calls do nothing. `stop` is asked
  // between stretches; a stop leaves the rest in memory for the next call.
  // False when the bytes stay in memory: no temporary folder on a disk (a
  // folder in memory would save nothing), a full disk, or stopped.
  bool MoveToFile(const std::function<bool()>& stop = {});
  bool Moved() const;

  // Lets the moved pages inside bytes [from, to) leave the process; a later
  // read brings them back. Bytes not moved stay as they are.
  void Release(qsizetype from, qsizetype to) const;

  // How much moves at a time, and how far a reader goes between releases.
  static constexpr qsizetype kStretch = qsizetype{16} << 20;

 private:
  bool MoveStretches(const std::function<bool()>& stop);

  const char* begin_;
  qsizetype size_;
  char* first_page_ = nullptr;  // the whole pages inside the bytes
  qsizetype page_bytes_ = 0;
  mutable std::mutex mutex_;
  int file_ = -1;
  qsizetype moved_ = 0;  // bytes from first_page_ moved so far
  bool failed_ = false;
};
