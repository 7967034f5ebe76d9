#pragma once
// The heap that serves the chapter's line nodes, and only them. It can
// refuse: a request that would take the bytes in use past `Limit` fails, as
// a full DOS heap would, and the reader then reports the lack of memory.
//
// Blocks are whole 16-byte paragraphs (at most kMaxBlock bytes), cut from
// large slabs and kept on one free list per size once freed: a chapter of a
// million lines costs a million pointer bumps instead of a million calls to
// the general allocator, and releasing it walks memory in the order it was
// laid out. A slab is one huge page where the system offers them (2 MiB,
// aligned, asked for with MADV_HUGEPAGE), so that a large chapter costs a
// few dozen page faults instead of one per 4 KiB. The slabs go back to the
// system when the heap is destroyed.
// Under the address sanitizer every byte not handed out is poisoned, so a
// line used after its release is still caught.
#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LISEZMOI_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LISEZMOI_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define LISEZMOI_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LISEZMOI_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef LISEZMOI_POISON
#define LISEZMOI_POISON(p, n) ((void)(p), (void)(n))
#define LISEZMOI_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace state {

// A damaged document can hold a chapter of millions of one-byte lines, each
// costing a node; the limit turns that into the memory message instead of
// exhausting the machine. Tests lower it to reach the failure path.
inline constexpr size_t kDefaultLineHeapLimit = size_t{1} << 30;

class LineHeap {
 public:
  static constexpr size_t kParagraph = 16;
  static constexpr size_t kMaxBlock = 1024;
  static constexpr size_t kSlabSize = 2 * 1024 * 1024;

  size_t Limit = kDefaultLineHeapLimit;

  LineHeap() = default;
  LineHeap(const LineHeap&) = delete;
  LineHeap& operator=(const LineHeap&) = delete;
  ~LineHeap() {
    for (std::byte* slab : slabs_) {
      LISEZMOI_UNPOISON(slab, kSlabSize);
      ::munmap(slab, kSlabSize);
    }
  }

  // Bytes of the blocks handed out and not yet freed.
  size_t InUse() const { return in_use_; }
  bool Available(size_t bytes) const { return in_use_ <= Limit && bytes <= Limit - in_use_; }

  // A block of `bytes` (a whole number of paragraphs, at most kMaxBlock),
  // or null when the limit or the system refuses it.
  void* Allocate(size_t bytes) {
    if (bytes == 0 || bytes % kParagraph != 0 || bytes > kMaxBlock || !Available(bytes))
      return nullptr;
    std::byte* block = free_[Class(bytes)];
    if (block) {
      LISEZMOI_UNPOISON(block, bytes);
      free_[Class(bytes)] = *reinterpret_cast<std::byte**>(block);
    } else {
      if (room_ < bytes && !NewSlab()) return nullptr;
      block = bump_;
      bump_ += bytes;
      room_ -= bytes;
      LISEZMOI_UNPOISON(block, bytes);
    }
    in_use_ += bytes;
    return block;
  }

  // Gives back a block from Allocate, with the size it was asked for.
  void Free(void* p, size_t bytes) {
    auto* block = static_cast<std::byte*>(p);
    *reinterpret_cast<std::byte**>(block) = free_[Class(bytes)];
    free_[Class(bytes)] = block;
    in_use_ -= bytes;
    LISEZMOI_POISON(block, bytes);
    if (in_use_ == 0) Rewind();
  }

 private:
  static size_t Class(size_t bytes) { return bytes / kParagraph - 1; }

  // Moves to the next slab, the system giving a new one when all are in
  // use. What is left of the old slab stays unused: less than one block.
  bool NewSlab() {
    if (next_slab_ == slabs_.size()) {
      std::byte* slab = MapSlab();
      if (!slab) return false;
      LISEZMOI_POISON(slab, kSlabSize);
      slabs_.push_back(slab);
    }
    bump_ = slabs_[next_slab_++];
    room_ = kSlabSize;
    return true;
  }

  // kSlabSize bytes on a kSlabSize boundary (a huge page can only back an
  // aligned range): twice the size is mapped and the ends cut off.
  static std::byte* MapSlab() {
    void* p =
        ::mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::byte*>(p);
    const uintptr_t at = reinterpret_cast<uintptr_t>(start);
    const size_t head = (kSlabSize - at % kSlabSize) % kSlabSize;
    if (head > 0) ::munmap(start, head);
    ::munmap(start + head + kSlabSize, kSlabSize - head);
    std::byte* slab = start + head;
#ifdef MADV_HUGEPAGE
    ::madvise(slab, kSlabSize, MADV_HUGEPAGE);
#endif
    return slab;
  }

  // Nothing is in use: the next chapter is laid out from the first slab on,
  // in list order, which keeps walking its lines fast.
  void Rewind() {
    free_.fill(nullptr);
    next_slab_ = 0;
    bump_ = nullptr;
    room_ = 0;
  }

  std::array<std::byte*, kMaxBlock / kParagraph> free_{};
  std::vector<std::byte*> slabs_;
  size_t next_slab_ = 0;
  std::byte* bump_ = nullptr;
  size_t room_ = 0;
  size_t in_use_ = 0;
};

}  // namespace state

#undef LISEZMOI_POISON
#undef LISEZMOI_UNPOISON
