// Fuzz target: any bytes as a source line, as stored text, and as a whole
// source document. The line compiler and the writer of sources must agree
// (what the writer gives back compiles to the same bytes), and a document
// must build or be refused with diagnostics, all in memory. Nothing may
// crash or touch memory outside its buffers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/authoring/document_compiler.h"
#include "tools/authoring/text_compiler.h"
#include "tools/authoring/text_writer.h"

namespace {

// The first byte picks the context: compression, a chapter line or a
// name, the button markers.
tools::TextContext ContextFrom(uint8_t flags) {
  tools::TextContext c;
  c.compress = flags & 1;
  c.text_line = flags & 2;
  c.allow_nul = !c.text_line && (flags & 4);
  if (flags & 8)
    c.markers = {static_cast<uint8_t>('['), static_cast<uint8_t>(']')};
  else if (flags & 16)
    c.markers = {static_cast<uint8_t>(flags | 0x80), static_cast<uint8_t>(flags ^ 0x55)};
  return c;
}

tools::WriteContext Writing(const tools::TextContext& c, bool name) {
  tools::WriteContext w;
  w.markers = c.markers;
  w.compress = c.compress;
  w.text_line = c.text_line;
  w.name = name && !c.text_line;
  return w;
}

// The writer's text for `bytes` compiles back to them.
void ExpectRoundTrip(state::Bytes bytes, const tools::TextContext& c, bool name) {
  const std::string source = tools::WriteText(bytes, Writing(c, name));
  const tools::CompiledText back = tools::CompileText(source, c);
  if (back.error || back.bytes != bytes) __builtin_trap();
}

void Lines(std::string_view text, uint8_t flags) {
  const tools::TextContext c = ContextFrom(flags);
  const bool name = flags & 32;
  const tools::CompiledText compiled = tools::CompileText(text, c);
  if (!compiled.error) ExpectRoundTrip(compiled.bytes, c, name);
  // The same bytes as stored text; a NUL ends a stored line.
  tools::ByteString stored(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!c.allow_nul)
    for (uint8_t& b : stored) b = b == 0 ? 'z' : b;
  ExpectRoundTrip(stored, c, name);
}

void Document(std::string_view text) {
  const std::string main = "doc/main.lzm";
  const std::string source(text);
  tools::BuildOptions options;
  options.read = [&](const std::string& path) -> std::optional<std::string> {
    if (path == main) return source;
    return std::nullopt;
  };
  options.host = tools::HostChoice{tools::HostChoice::Kind::kBare, {}, {}, 0};
  tools::BuildResult r = tools::BuildDocument(main, options);
  if (r.ok && r.document.bytes.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  Lines(text, data[0]);
  Document(text);
  return 0;
}
