// The tree's shape: no include crosses a layer the wrong way (from a lower
// folder to a higher one, or between two folders of one layer, which could
// otherwise need each other in a circle), every folder of code has its
// layer, and docs/modules.md names every header.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers, lowest first: a file includes headers of its own folder and
// of the folders on the rows above its own. Folders on one row are peers,
// which include neither each other. A new folder of code gets a row here.
constexpr std::string_view kLayers[] = {
    "platform",
    "platform/pc",
    "platform/output platform/terminal platform/headless",
    "state",
    "text",
    "document",
    "screen",
    "graphics",
    "view",
    "lists",
    "print",
    "search",
    "script",
    "startup",
    "tools/docwriter",
    "tools/authoring tools/web",
    "tools/dump",
};

// Folders whose files are not the reader's or the tools' code: they may
// include any layer, and their headers are listed where they are used.
constexpr std::string_view kOutside[] = {"tests", "fuzz", "bench", "build", "docs", "scripts"};

// The row of a folder, or -1 when the table has none.
int LayerOf(std::string_view folder) {
  for (int row = 0; row < static_cast<int>(std::size(kLayers)); ++row) {
    std::string_view names = kLayers[row];
    while (!names.empty()) {
      const size_t end = std::min(names.find(' '), names.size());
      if (names.substr(0, end) == folder) return row;
      names.remove_prefix(std::min(end + 1, names.size()));
    }
  }
  return -1;
}

bool IsOutside(const fs::path& relative) {
  const std::string top = relative.begin()->string();
  if (top.starts_with(".")) return true;
  for (std::string_view name : kOutside)
    if (top.starts_with(name)) return true;
  return false;
}

// The code files of the tree below `root`, as paths from it.
std::vector<fs::path> CodeFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && IsOutside(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".h" || ext == ".cpp") && !IsOutside(relative))
      files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every include of the tree's own headers that its layers do not allow, and
// every folder of code the table lacks, one line each.
std::vector<std::string> LayerFaults(const fs::path& root) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> faults;
  for (const fs::path& file : CodeFiles(root)) {
    const std::string from = file.parent_path().generic_string();
    const int from_layer = LayerOf(from);
    if (from_layer < 0) {
      faults.push_back(file.generic_string() + ": the folder " + from + " has no layer");
      continue;
    }
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const fs::path header = m[1].str();
      if (!fs::exists(root / header)) continue;  // a library's header, not the tree's
      const std::string to = header.parent_path().generic_string();
      if (to == from) continue;
      const int to_layer = LayerOf(to);
      if (to_layer < 0 || to_layer >= from_layer)
        faults.push_back(file.generic_string() + ":" + std::to_string(number) + ": includes " +
                         header.generic_string() + " of " + (to_layer < 0 ? "no layer" :
                         to_layer == from_layer ? "a peer" : "a higher layer"));
    }
  }
  return faults;
}

// The headers of the tree's code that `modules` does not name as `path`.
std::vector<std::string> HeadersNotNamed(const fs::path& root, const fs::path& modules) {
  std::ifstream in(modules);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> missing;
  for (const fs::path& file : CodeFiles(root)) {
    if (file.extension() != ".h") continue;
    const std::string name = file.generic_string();
    if (text.find("`" + name + "`") == std::string::npos) missing.push_back(name);
  }
  return missing;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A small tree of its own for the test, removed at its end.
struct PlantedTree {
  PlantedTree() {
    std::string name = (fs::temp_directory_path() / "layering-XXXXXX").string();
    root = ::mkdtemp(name.data());
  }
  ~PlantedTree() { fs::remove_all(root); }
  void File(const std::string& path, const std::string& text) const {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  fs::path root;
};

TEST(Layering, NoIncludeOfTheTreeCrossesALayerTheWrongWay) {
  const std::vector<std::string> faults = LayerFaults(LISEZMOI_SOURCE_DIR);
  EXPECT_TRUE(faults.empty()) << Lines(faults);
  EXPECT_GT(CodeFiles(LISEZMOI_SOURCE_DIR).size(), 100u);
}

TEST(Layering, PlantedIncludesUpwardBetweenPeersAndFromAnUnknownFolderAreFound) {
  PlantedTree t;
  t.File("platform/backend.h", "#pragma once\n");
  t.File("platform/pc/machine.h", "#include \"platform/backend.h\"\n#include <vector>\n");
  t.File("platform/pc/video.h", "#include \"platform/pc/machine.h\"\n#include \"vterm.h\"\n");
  t.File("document/chapter_reader.h", "#include \"platform/pc/machine.h\"\n");
  t.File("view/page_view.h", "#include \"document/chapter_reader.h\"\n");
  // The faults: the document layer including the view, a backend including
  // its peer, the machine including a backend, a folder with no row.
  t.File("document/chapter_lookup.cpp", "// upward\n  #include \"view/page_view.h\"\n");
  t.File("platform/terminal/program_runner.h", "#include \"platform/output/spooler.h\"\n");
  t.File("platform/output/spooler.h", "#pragma once\n");
  t.File("platform/pc/keyboard.cpp", "#include \"platform/terminal/program_runner.h\"\n");
  t.File("extras/thing.h", "#pragma once\n");
  t.File("tests/view/page_view_test.cpp", "#include \"startup/viewer.h\"\n");

  EXPECT_EQ(LayerFaults(t.root),
            (std::vector<std::string>{
                "document/chapter_lookup.cpp:2: includes view/page_view.h of a higher layer",
                "extras/thing.h: the folder extras has no layer",
                "platform/pc/keyboard.cpp:1: includes platform/terminal/program_runner.h of a "
                "higher layer",
                "platform/terminal/program_runner.h:1: includes platform/output/spooler.h of a "
                "peer",
            }));
}

TEST(ModulesDoc, NamesEveryHeaderOfTheReaderAndTheTools) {
  const std::vector<std::string> missing =
      HeadersNotNamed(LISEZMOI_SOURCE_DIR, fs::path(LISEZMOI_SOURCE_DIR) / "docs/modules.md");
  EXPECT_TRUE(missing.empty()) << "docs/modules.md does not name:\n" << Lines(missing);
}

TEST(ModulesDoc, AHeaderMissingFromTheListIsFound) {
  PlantedTree t;
  t.File("view/buttons.h", "#pragma once\n");
  t.File("view/scrolling.h", "#pragma once\n");
  t.File("tests/view/view_fixture.h", "#pragma once\n");
  t.File("modules.md", "| `view/buttons.h` | buttons |\nview/scrolling.h, unquoted\n");
  EXPECT_EQ(HeadersNotNamed(t.root, t.root / "modules.md"),
            std::vector<std::string>{"view/scrolling.h"});
}

}  // namespace
