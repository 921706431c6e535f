#pragma once
// The text a piece table appends every insertion to. It is kept in chunks of
// a fixed size that never move once allocated, so that a copy of this object
// (which shares the chunks written so far and remembers their size) can be
// read on another thread while the box goes on appending behind that size.
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <vector>

class AddedUnits {
 public:
  static constexpr qsizetype kChunkUnits = qsizetype{1} << 16;

  qsizetype Size() const { return size_; }
  void Append(QStringView text);
  void Clear();

  char16_t At(qsizetype position) const {
    return chunks_[static_cast<size_t>(position / kChunkUnits)][position % kChunkUnits];
  }
  char16_t* Copy(qsizetype from, qsizetype count, char16_t* out) const;
  // Calls visit(units, count) for the stretches that hold [from, from + count),
  // in order, without copying them.
  template <typename Visit>
  void ForEachStretch(qsizetype from, qsizetype count, Visit visit) const {
    while (count > 0) {
      const qsizetype offset = from % kChunkUnits;
      const qsizetype take = std::min(count, kChunkUnits - offset);
      visit(chunks_[static_cast<size_t>(from / kChunkUnits)].get() + offset, take);
      from += take;
      count -= take;
    }
  }

  qsizetype MemoryBytes() const {
    return static_cast<qsizetype>(chunks_.size()) * kChunkUnits *
           static_cast<qsizetype>(sizeof(char16_t));
  }

 private:
  std::vector<std::shared_ptr<char16_t[]>> chunks_;
  qsizetype size_ = 0;
};
