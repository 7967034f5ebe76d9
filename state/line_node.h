#pragma once
// One stored line of the chapter on screen. The line list that links these
// nodes is kept by document/line_store.h; its header (ViewState) points at
// them, so both live in this layer.
#include <cstdint>
#include <cstring>

#include "state/fixed_text.h"

namespace state {

// A node is this header followed by the line's bytes in the same block.
struct LineNode {
  LineNode* PrevLine;
  LineNode* NextLine;
  uint16_t NodeSize;    // bytes allocated for the node, header included
  uint16_t TextLength;  // bytes of LineText, its NUL included
  // The node's place in its list, from 1: the distance between two nodes
  // is known without walking from one to the other.
  uint32_t Number;

  // The line as read: its bytes and the NUL that ends them.
  uint8_t* LineText() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* LineText() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  // The text up to its NUL.
  Bytes Text() const {
    const void* nul = std::memchr(LineText(), 0, TextLength);
    size_t n =
        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - LineText()) : TextLength;
    return {LineText(), n};
  }
};

}  // namespace state
