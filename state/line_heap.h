#pragma once
// The heap that holds the chapter's line nodes, and only them. It can
// refuse: a node that would take the bytes of the nodes in use past `Limit`
// is refused, as a full DOS heap would refuse it, and the reader then
// reports the lack of memory.
//
// Nodes are packed in blocks (state/line_node.h) cut from large slabs: a
// chapter of a million lines costs a million pointer bumps instead of a
// million calls to the general allocator. A slab is one huge page where the
// system offers them (2 MiB, aligned, asked for with MADV_HUGEPAGE), so that
// a large chapter costs a few dozen page faults instead of one per 4 KiB;
// the first 256 KiB of nodes stay in small pages, which a short chapter
// touches only as far as it goes.
// Freed blocks are kept for the next list; the slabs go back to the system
// when the heap is destroyed.
// Under the address sanitizer every byte not in a node is poisoned, so a
// line used after its release, or read past its end, is still caught.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/line_node.h"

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
  static constexpr size_t kBlockSize = kLineBlockSize;
  static constexpr size_t kSlabSize = 2 * 1024 * 1024;
  static constexpr size_t kMaxNode = 1024;  // a node's header and text, at most
  static constexpr size_t kFirstSlabRoom = 256 * 1024;  // of small pages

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

  // Bytes of the nodes held, their headers included.
  size_t InUse() const { return in_use_; }
  bool Available(size_t bytes) const { return in_use_ <= Limit && bytes <= Limit - in_use_; }

  // A node for a text of `length` bytes (1 to kMaxNode - its header) after
  // `last`, the last node of its list, or the first node of a new list when
  // `last` is null; its header written, its text to be filled. Null when the
  // limit or the system refuses it, or `last` is not the end of a list.
  LineNode* PlaceAfter(LineNode* last, size_t length) {
    const size_t size = LineNode::kHeader + length;
    if (length == 0 || size > kMaxNode || !Available(size)) return nullptr;
    LineBlock* block = last ? last->Block() : nullptr;
    if (block &&
        (block->Next || last->NodeSize() != static_cast<size_t>(block->End() - Address(last))))
      return nullptr;
    if (!block || block->Used + size > kBlockSize) {
      LineBlock* fresh = NewBlock();
      if (!fresh) return nullptr;
      *fresh = LineBlock{nullptr, block, block ? block->FirstNumber + block->Count : 1,
                         static_cast<uint16_t>(LineBlock::kHead), 0};
      if (block) block->Next = fresh;
      block = fresh;
    }
    uint8_t* at = block->End();
    LISEZMOI_UNPOISON(at, size);
    auto* node = reinterpret_cast<LineNode*>(at);
    node->SetLengths(static_cast<uint16_t>(length), last ? last->TextLength() : 0);
    block->Used = static_cast<uint16_t>(block->Used + size);
    ++block->Count;
    in_use_ += size;
    return node;
  }

  // The free bytes after `last`, the last node of its list, in its block:
  // nodes are written there in place, one after the other in list order,
  // and handed to the list by TakeRun. `budget` is how many of them the
  // nodes may take within Limit; the room past it may still be written,
  // as scratch. Empty when `last` is not the end of its list.
  struct Room {
    uint8_t* at = nullptr;
    size_t size = 0;
    size_t budget = 0;
  };
  Room RoomAfter(LineNode* last) {
    LineBlock* block = last->Block();
    if (block->Next || last->NodeSize() != static_cast<size_t>(block->End() - Address(last)))
      return {};
    const size_t size = kBlockSize - block->Used;
    LISEZMOI_UNPOISON(block->End(), size);
    return {block->End(), size, Available(0) ? std::min(size, Limit - in_use_) : 0};
  }
  // Hands the first `bytes` of `last`'s room over as `count` nodes, each
  // with its header written, the first one's naming `last`'s length; the
  // rest of the room is free again.
  void TakeRun(LineNode* last, size_t bytes, size_t count) {
    LineBlock* block = last->Block();
    block->Used = static_cast<uint16_t>(block->Used + bytes);
    block->Count = static_cast<uint16_t>(block->Count + count);
    in_use_ += bytes;
    LISEZMOI_POISON(block->End(), kBlockSize - block->Used);
  }

  // Frees every node of the list that starts at `first`.
  void FreeList(LineNode* first) {
    LineBlock* block = first ? first->Block() : nullptr;
    while (block) {
      LineBlock* next = block->Next;
      in_use_ -= block->Used - LineBlock::kHead;
      FreeBlock(block);
      block = next;
    }
  }

 private:
  static uint8_t* Address(LineNode* node) { return reinterpret_cast<uint8_t*>(node); }

  // A block from those freed, or the next one of the current slab, the
  // system giving a new slab when all are in use. Its head is addressable.
  LineBlock* NewBlock() {
    std::byte* block = free_;
    if (block) {
      LISEZMOI_UNPOISON(block, sizeof(std::byte*));
      free_ = *reinterpret_cast<std::byte**>(block);
    } else {
      if (room_ < kBlockSize && !NewSlab()) return nullptr;
      block = bump_;
      bump_ += kBlockSize;
      room_ -= kBlockSize;
    }
    LISEZMOI_UNPOISON(block, LineBlock::kHead);
    ++blocks_in_use_;
    return reinterpret_cast<LineBlock*>(block);
  }

  void FreeBlock(LineBlock* b) {
    auto* block = reinterpret_cast<std::byte*>(b);
    LISEZMOI_POISON(block, kBlockSize);
    LISEZMOI_UNPOISON(block, sizeof(std::byte*));
    *reinterpret_cast<std::byte**>(block) = free_;
    LISEZMOI_POISON(block, sizeof(std::byte*));
    free_ = block;
    if (--blocks_in_use_ == 0) Rewind();
  }

  // Moves to the next slab, the system giving a new one when all are in
  // use.
  bool NewSlab() {
    if (next_slab_ == slabs_.size()) {
      // The first slab is left to small pages: a short chapter touches
      // only the few it uses, rather than a whole huge page to clear.
      std::byte* slab = MapSlab(!slabs_.empty());
      if (!slab) return false;
      LISEZMOI_POISON(slab, kSlabSize);
      slabs_.push_back(slab);
    }
    // Of the first slab only its start is used: a chapter longer than that
    // goes on in huge pages, where a 4 KiB page at a time would cost it a
    // page fault for each.
    room_ = next_slab_ == 0 ? kFirstSlabRoom : kSlabSize;
    bump_ = slabs_[next_slab_++];
    return true;
  }

  // kSlabSize bytes on a kSlabSize boundary (a huge page can only back an
  // aligned range, and a node finds its block by rounding its address
  // down): twice the size is mapped and the ends cut off. Asked for as a
  // huge page when `huge`.
  static std::byte* MapSlab(bool huge) {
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
    if (huge) ::madvise(slab, kSlabSize, MADV_HUGEPAGE);
#else
    (void)huge;
#endif
    return slab;
  }

  // No block is in use: the next chapter is laid out from the first slab
  // on, in list order, which keeps walking its lines fast.
  void Rewind() {
    free_ = nullptr;
    next_slab_ = 0;
    bump_ = nullptr;
    room_ = 0;
  }

  std::byte* free_ = nullptr;  // freed blocks, each holding the next one's address
  std::vector<std::byte*> slabs_;
  size_t next_slab_ = 0;
  std::byte* bump_ = nullptr;
  size_t room_ = 0;
  size_t blocks_in_use_ = 0;
  size_t in_use_ = 0;
};

}  // namespace state

#undef LISEZMOI_POISON
#undef LISEZMOI_UNPOISON
