// How much the picture readers allocate: never more than the file justifies,
// and nothing large before a size is found acceptable. This program replaces
// the global operator new to count every allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "../PictureFiles.h"
#include "picture/BmpReader.h"
#include "picture/IconReader.h"

namespace {
bool gCounting = false;
std::size_t gTotal = 0;
std::size_t gLargest = 0;

void* allocate(std::size_t n) {
  if (gCounting) {
    gTotal += n;
    gLargest = std::max(gLargest, n);
  }
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace picturetest;

namespace {
struct Usage {
  std::size_t total = 0;
  std::size_t largest = 0;
};

template <typename Reader>
Usage measure(const Bytes& file, Reader reader) {
  TBitmap out;
  gTotal = gLargest = 0;
  gCounting = true;
  try {
    reader(file.data(), file.size(), out);
  } catch (const EGraphicsError&) {
  }
  gCounting = false;
  return {gTotal, gLargest};
}

// What a file justifies: a few times its own size (a 1-bit file becomes
// tiles of 64 × 64 pixels), plus room for small bookkeeping.
std::size_t justified(const Bytes& file) { return 4 * file.size() + 64 * 1024; }
}  // namespace

TEST(ReaderAllocation, SuiteFilesAllocateNoMoreThanTheyJustify) {
  int files = 0;
  for (const char* folder : {"g", "b"}) {
    for (const auto& e : std::filesystem::directory_iterator(kSuite / folder)) {
      const Bytes file = readFileBytes(e.path());
      const Usage u = measure(file, readBmp);
      EXPECT_LE(u.total, justified(file)) << e.path().filename() << " (" << file.size() << " bytes)";
      if (folder[0] == 'g') {
        EXPECT_GT(u.total, 0u) << "nothing counted";
      }
      ++files;
    }
  }
  EXPECT_EQ(files, 47);
}

TEST(ReaderAllocation, HugeHeadersAreRefusedBeforeAnythingLargeIsMade) {
  const Bytes big = readFileBytes(kSuite / "b/reallybig.bmp");
  EXPECT_LE(measure(big, readBmp).largest, 4096u);
  // Icons must hold their whole image, so a header claiming a large one costs nothing.
  Bytes icon = {0, 0, 1, 0, 1, 0};
  icon.resize(6 + 16, 0);
  icon[6 + 12] = 22;  // image offset
  icon[6 + 8] = 40;   // image size
  BmpPicture s;
  s.width = 4096;
  s.height = 8192;
  s.bpp = 32;
  const Bytes dib = makeBmp(s);
  icon.insert(icon.end(), dib.begin() + 14, dib.end());
  EXPECT_LE(measure(icon, readIcon).total, 4096u);
}

TEST(ReaderAllocation, CutShortHeaderOfTheLargestSizeCostsOnlyItsTileTable) {
  // 32768 × 32768 pixels of 1 bit, with no pixel data at all: one shared
  // tile and the table of 2^18 tile references.
  BmpPicture s;
  s.width = 32768;
  s.height = 32768;
  s.bpp = 1;
  s.table = {0, 0xFFFFFF};
  const Usage u = measure(makeBmp(s), readBmp);
  EXPECT_LE(u.total, (std::size_t{4} << 20) + 64 * 1024);
}
