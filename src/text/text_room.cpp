#include "text/text_room.h"

#include <chrono>

namespace {

QString TouchedRoom(qsizetype units) {
  QString room(units, Qt::Uninitialized);
  // One write a page makes the memory the process's own.
  constexpr qsizetype kUnitsPerPage = 4096 / sizeof(char16_t);
  volatile char16_t* const data = reinterpret_cast<char16_t*>(room.data());
  for (qsizetype i = 0; i < units; i += kUnitsPerPage) data[i] = 0;
  return room;
}

}  // namespace

void TextRoom::Prepare(qsizetype units) {
  if (room_.valid()) return;
  room_ = std::async(std::launch::async, TouchedRoom, units);
}

bool TextRoom::Ready() const {
  return room_.valid() && room_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QString TextRoom::Take(qsizetype units) {
  // Room still on its way is left for the next time: waiting for it would
  // cost what it is meant to save.
  if (Ready()) {
    QString room = room_.get();
    if (room.size() >= units) {
      room.truncate(units);
      return room;
    }
  }
  return QString(units, Qt::Uninitialized);
}
