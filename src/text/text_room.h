#pragma once
// Memory for a large text still to be written, claimed and touched once on a
// worker thread. Memory the process has not used before costs far more to
// touch the first time (about 3.5 ms per MB on the machines we measure on)
// than to write again; a 100 MB text read back on the window's thread would
// pay that there, hundreds of milliseconds, where the copy itself takes tens.
#include <QString>
#include <future>

class TextRoom {
 public:
  TextRoom() = default;
  TextRoom(const TextRoom&) = delete;
  TextRoom& operator=(const TextRoom&) = delete;

  // Starts making room for `units` UTF-16 units, unless room is ready or on
  // its way already.
  void Prepare(qsizetype units);
  // Whether room is ready or on its way.
  bool Prepared() const { return room_.valid(); }
  // Whether room is ready to be taken.
  bool Ready() const;
  // A string of `units` uninitialised units: the prepared room when it is
  // ready and large enough, else one allocated here. Ready room is used up
  // either way; room still on its way stays for the next call.
  QString Take(qsizetype units);

 private:
  std::future<QString> room_;
};
