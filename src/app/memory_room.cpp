#include "app/memory_room.h"

#include <QByteArray>
#include <QFile>
#include <atomic>

namespace {

constexpr qint64 kNoOverride = -2;
std::atomic<qint64> overridden{kNoOverride};

// The "MemAvailable:  123456 kB" line of /proc/meminfo.
qint64 MemAvailableFromProc() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly)) return -1;
  const QByteArray lines = meminfo.readAll();
  const QByteArray key = "MemAvailable:";
  const qsizetype at = lines.indexOf(key);
  if (at < 0) return -1;
  const qsizetype end = lines.indexOf('\n', at);
  const QByteArray value = lines.mid(at + key.size(), end < 0 ? -1 : end - at - key.size());
  bool ok = false;
  const qint64 kilobytes = value.trimmed().split(' ').value(0).toLongLong(&ok);
  return ok ? kilobytes * 1024 : -1;
}

}  // namespace

qint64 AvailableMemoryBytes() {
  const qint64 set = overridden.load();
  return set == kNoOverride ? MemAvailableFromProc() : set;
}

bool MemoryShortFor(qint64 incoming_bytes, qint64 available_bytes) {
  // The text itself, and about as much again for the index and the tree of
  // its Parse; a quarter of a gigabyte left for everything else.
  constexpr qint64 kMargin = qint64{256} << 20;
  if (available_bytes < 0) return false;  // unknown: reading on as ever
  return available_bytes < 2 * incoming_bytes + kMargin;
}

AvailableMemoryOverride::AvailableMemoryOverride(qint64 bytes) { overridden = bytes; }
AvailableMemoryOverride::~AvailableMemoryOverride() { overridden = kNoOverride; }
