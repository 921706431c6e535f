#pragma once
// Whether the memory left would run short. Letting a shown text's pages go to
// a file before another text is read keeps the two from being held whole at
// once, but it costs about the time of writing the text out: seconds for a
// gigabyte, before the new text shows. It is worth that only where holding
// both would leave the machine short of memory.
#include <QtGlobal>

// The memory the system could still give, in bytes (MemAvailable); -1 when it
// cannot tell.
qint64 AvailableMemoryBytes();

// Whether a text of incoming bytes, with the index and tree its Parse builds,
// would leave less than a margin of the available memory.
bool MemoryShortFor(qint64 incoming_bytes, qint64 available_bytes);

// Tests: the memory AvailableMemoryBytes tells, until the scope ends.
class AvailableMemoryOverride {
 public:
  explicit AvailableMemoryOverride(qint64 bytes);
  ~AvailableMemoryOverride();
  AvailableMemoryOverride(const AvailableMemoryOverride&) = delete;
  AvailableMemoryOverride& operator=(const AvailableMemoryOverride&) = delete;
};
