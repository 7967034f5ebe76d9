#pragma once
// One stored line of the chapter on screen. The line list that links these
// nodes is kept by document/line_store.h; its header (ViewState) points at
// them, so both live in this layer.
//
// Lines are packed: a list's nodes lie one after the other, byte after byte,
// in blocks of kLineBlockSize bytes on a kLineBlockSize boundary, each block
// holding lines of one list only, in list order. A node is a 4-byte header
// (its text's length and the length of the text before it) and the text;
// the links are where the bytes are: the next node starts where this one
// ends, or at the start of the next block; the previous one ends where this
// one starts, or at the end of the previous block. A million lines cost
// four bytes each besides their text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "state/fixed_text.h"

namespace state {

inline constexpr size_t kLineBlockSize = 16 * 1024;

struct LineNode;

// The head of a block: the blocks of one list are linked both ways.
struct LineBlock {
  LineBlock* Next;       // the list's next block, or null
  LineBlock* Prev;       // the list's previous block, or null
  uint32_t FirstNumber;  // the place in its list of the block's first node, from 1
  uint16_t Used;         // bytes taken from the block's start: this head and the nodes
  uint16_t Count;        // nodes in the block

  static constexpr size_t kHead = 24;
  uint8_t* Start() { return reinterpret_cast<uint8_t*>(this) + kHead; }
  uint8_t* End() { return reinterpret_cast<uint8_t*>(this) + Used; }
  LineNode* FirstNode() { return reinterpret_cast<LineNode*>(Start()); }
};
static_assert(sizeof(LineBlock) <= LineBlock::kHead && kLineBlockSize <= UINT16_MAX);

struct LineNode {
  static constexpr size_t kHeader = 4;

  // Bytes of LineText, its NUL included.
  uint16_t TextLength() const { return Read16(0); }
  // The header and the text: the bytes the node takes.
  size_t NodeSize() const { return kHeader + TextLength(); }

  // The line as read: its bytes and the NUL that ends them.
  uint8_t* LineText() { return Raw() + kHeader; }
  const uint8_t* LineText() const { return Raw() + kHeader; }
  // The text up to its NUL.
  state::Bytes Text() const {
    const void* nul = std::memchr(LineText(), 0, TextLength());
    size_t n =
        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - LineText()) : TextLength();
    return {LineText(), n};
  }

  // The neighbours in the list, null at its ends.
  LineNode* NextLine() const {
    LineBlock* b = Block();
    uint8_t* end = Raw() + NodeSize();
    if (end < b->End()) return reinterpret_cast<LineNode*>(end);
    return b->Next ? b->Next->FirstNode() : nullptr;
  }
  LineNode* PrevLine() const {
    LineBlock* b = Block();
    uint8_t* start = Raw();
    if (start == b->Start()) {
      if (!b->Prev) return nullptr;
      start = b->Prev->End();
    }
    return reinterpret_cast<LineNode*>(start - kHeader - Read16(2));
  }

  // The node's place in its list, from 1: the distance between two nodes is
  // known without walking from one to the other (only along its block).
  uint32_t Number() const {
    LineBlock* b = Block();
    uint32_t n = b->FirstNumber;
    for (const uint8_t* p = b->Start(); p != Raw();
         p += kHeader + reinterpret_cast<const LineNode*>(p)->TextLength())
      ++n;
    return n;
  }

  // The block the node lies in.
  LineBlock* Block() const {
    return reinterpret_cast<LineBlock*>(reinterpret_cast<uintptr_t>(this) & ~(kLineBlockSize - 1));
  }

  // Writes the header of a node placed after a text of `prev_length` bytes.
  void SetLengths(uint16_t length, uint16_t prev_length) {
    const uint16_t both[2] = {length, prev_length};
    std::memcpy(header_, both, sizeof both);
  }

 private:
  uint8_t* Raw() const { return const_cast<uint8_t*>(header_); }
  // The header in the machine's byte order: it never leaves the process.
  uint16_t Read16(size_t at) const {
    uint16_t v;
    std::memcpy(&v, header_ + at, sizeof v);
    return v;
  }

  uint8_t header_[kHeader];
};
static_assert(sizeof(LineNode) == LineNode::kHeader && alignof(LineNode) == 1);

}  // namespace state
