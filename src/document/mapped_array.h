#pragma once
// An array of plain records in memory mapped for it alone. Large tables and
// texts live here rather than on the heap for two reasons measured on this
// kind of machine: the first write to a fresh page is expensive (about 3.5 ms
// per MB), and huge pages (asked for with madvise) need far fewer first writes;
// and a mapping kept between two loads is already written, so the second load
// pays nothing for it. Reserving more than is used costs address space only.
#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class MappedArray {
  static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");

 public:
  MappedArray() = default;
  MappedArray(const MappedArray&) = delete;
  MappedArray& operator=(const MappedArray&) = delete;
  MappedArray(MappedArray&& other) noexcept { *this = std::move(other); }
  MappedArray& operator=(MappedArray&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(mapped_bytes_, other.mapped_bytes_);
    return *this;
  }
  ~MappedArray() { Unmap(); }

  // Room for capacity records, the contents dropped. An existing mapping that is
  // large enough is kept, with the pages already written. False when the
  // address space could not be had.
  bool Reserve(std::size_t capacity) {
    size_ = 0;
    if (capacity <= capacity_) return true;
    Unmap();
    const std::size_t bytes = RoundUp(capacity * sizeof(T));
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return false;
    madvise(memory, bytes, MADV_HUGEPAGE);
    data_ = static_cast<T*>(memory);
    mapped_bytes_ = bytes;
    capacity_ = bytes / sizeof(T);
    return true;
  }

  // Within the reserved capacity only.
  void PushBack(const T& record) { data_[size_++] = record; }
  void Resize(std::size_t size) { size_ = size; }

  T* Data() { return data_; }
  const T* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static std::size_t RoundUp(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
  }
  void Unmap() {
    if (data_) munmap(data_, mapped_bytes_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    mapped_bytes_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t mapped_bytes_ = 0;
};
