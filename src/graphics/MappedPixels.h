// Memory for a whole decoded picture that a library insists on filling at
// once (libwebp's frame, Qt's image reader), mapped from the system, whose
// pages are given back as the rows move on into a bitmap, from the top. The
// picture then needs, at the most, that memory and a band of the bitmap,
// never the two whole side by side.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/Types.h"

class MappedPixels {
 public:
  // Throws EOutOfResources when the system has no room for it.
  explicit MappedPixels(std::size_t bytes) : size_(std::max<std::size_t>(bytes, 1)) {
    void* at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw EOutOfResources();
    base_ = static_cast<std::uint8_t*>(at);
  }
  ~MappedPixels() { ::munmap(base_, size_); }
  MappedPixels(const MappedPixels&) = delete;
  MappedPixels& operator=(const MappedPixels&) = delete;

  std::uint8_t* data() const { return base_; }
  // Gives back the whole pages before byte `end` that are not yet given back.
  void giveBackBefore(std::size_t end) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t upTo = std::min(end, size_) / page * page;
    if (upTo > given_) ::madvise(base_ + given_, upTo - given_, MADV_DONTNEED);
    given_ = std::max(given_, upTo);
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t given_ = 0;
};
