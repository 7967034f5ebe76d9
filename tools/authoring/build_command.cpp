/*
 * Runs lisezmoi-build from its command words to the saved file. RunBuild has Parse fill an
 * Arguments, lets StartCommand end the run on a bad command line, help or version, then turns the
 * arguments and the environment into BuildOptions for BuildDocument. Reads go through a wrapper
 * that records each path, and that list later keeps the output from replacing an input. Saving
 * comes last, after the build has succeeded and the paths have been compared.
 */
#include "tools/authoring/build_command.h"

#include <cstdlib>
#include <filesystem>

#include "document/scramble.h"
#include "state/shared_state.h"
#include "tools/authoring/command_start.h"
#include "tools/authoring/command_words.h"
#include "tools/authoring/document_compiler.h"
#include "tools/authoring/escaped_stream.h"
#include "tools/authoring/values.h"
#include "tools/docwriter/docwriter.h"

namespace tools {

namespace {

constexpr const char* kUsage = "usage: lisezmoi-build [OPTIONS] SOURCE -o OUTPUT\n";
constexpr const char* kHelp =
    "Builds a lisezmoi document from its source and puts it behind a copy of the\n"
    "reader, so that one file carries both.\n"
    "\n"
    "  -o, --output FILE  the file to write\n"
    "      --reader FILE  the reader to put the document behind (ours, or a DOS\n"
    "                     one); by default the lisezmoi next to this command,\n"
    "                     else the first one on PATH\n"
    "      --mz-stub      behind a minimal DOS program instead\n"
    "      --bare         the document alone\n"
    "      --key N        the scrambling key, 0 to 255 (default: the source's\n"
    "                     @key, else LISEZMOI_SCRAMBLE_KEY, else 0x9C)\n"
    "      --check        check the source and write nothing\n"
    "  -h, --help         this help\n"
    "      --version      the version\n"
    "\n"
    "A value may also follow its option after \"=\" (--output=FILE).\n"
    "\n"
    "Messages name the file and line of what is wrong. The source format is\n"
    "described in lisezmoi-build(1).\n";

struct Arguments {
  std::string source, output;
  // Unset means the command line named no host, which leaves the choice to the source and then to
  // the default. The key below works the same way.
  std::optional<HostChoice> host;
  std::optional<uint8_t> key;
  bool check = false, help = false, version = false;
};

// Fills `a`; the error text when the command line is wrong.
std::optional<std::string> Parse(const std::vector<std::string>& args, Arguments& a) {
  CommandWords words(args);
  while (!words.Done()) {
    const std::string arg = words.Next();
    if (!words.IsOption()) {
      if (!a.source.empty()) return "one source file only (" + a.source + ", " + arg + ")";
      a.source = arg;
      continue;
    }
    if (arg == "-o" || arg == "--output" || arg == "--reader" || arg == "--key") {
      std::optional<std::string> v = words.Value();
      if (!v) return arg + " needs a value";
      if (arg == "--reader") {
        // Each host option replaces the whole choice, so the last one given wins: "--bare --reader
        // r" builds behind r.
        a.host = HostChoice{HostChoice::Kind::kReader, *v, {}, 0};
      } else if (arg == "--key") {
        std::optional<uint8_t> k = document::ParseScrambleKey(*v);
        if (!k) return "--key takes a number from 0 to 255, decimal or 0x-hex";
        a.key = *k;
      } else {
        a.output = *v;
      }
      continue;
    }
    // Options that take a value have all continued the loop by now, so a leftover "=value" is an
    // error: "--check=yes" stops here.
    if (words.HasUnusedValue()) return arg + " takes no value";
    if (arg == "-h" || arg == "--help")
      a.help = true;
    else if (arg == "--version")
      a.version = true;
    else if (arg == "--check")
      a.check = true;
    else if (arg == "--bare")
      a.host = HostChoice{HostChoice::Kind::kBare, {}, {}, 0};
    else if (arg == "--mz-stub")
      a.host = HostChoice{HostChoice::Kind::kMzStub, {}, {}, 512};
    else
      return "unknown option " + arg;
  }
  // This comes before the checks for missing files, so that "--help" alone passes with no source
  // and StartCommand can answer it. The count covers every word, so "--help a.txt" is refused.
  if (a.help || a.version) return HelpOrVersionAlone(a.help, a.version, args.size());
  if (a.source.empty()) return std::string("no source file");
  if (a.output.empty() && !a.check) return std::string("no output file: -o FILE");
  return std::nullopt;
}

}  // namespace

CommandEnvironment CommandEnvironment::FromProcess() {
  CommandEnvironment env;
  std::error_code ec;
  // The link is read with an error code, so a failure leaves own_path empty instead of throwing,
  // and FindDefaultReader goes straight to PATH.
  env.own_path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (const char* p = std::getenv("PATH")) env.path = p;
  // getenv needs a terminated C string, hence the std::string built around the setting's name.
  if (const char* k = std::getenv(std::string(document::kScrambleKeySetting).c_str())) env.key = k;
  return env;
}

std::string FindDefaultReader(const CommandEnvironment& env) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!env.own_path.empty()) {
    fs::path beside = fs::path(env.own_path).parent_path() / kReaderName;
    if (fs::is_regular_file(beside, ec)) return beside.string();
  }
  std::string_view path = env.path ? std::string_view(*env.path) : std::string_view{};
  while (!path.empty()) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // After the last entry the rest must become empty by hand: npos + 1 wraps to 0, and substr(0)
    // would give the same entry again without end.
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    // Empty entries are skipped, not taken as the current directory. With "/usr/bin::/opt", the
    // second pass finds the colon at 0, gets an empty name and goes on to "/opt".
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / kReaderName;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

int RunBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& messages,
             const CommandEnvironment& env) {
  EscapedStream err(messages);
  Arguments a;
  const std::optional<std::string> error = Parse(args, a);
  if (std::optional<int> done =
          StartCommand({"lisezmoi-build", kUsage, kHelp}, error, a.help, a.version, out, err))
    return *done;
  // The environment's key is checked even when --key or the source will override it, so a
  // malformed setting ends the command with 2 in either case.
  document::KeyChoice fallback = document::ScrambleKeyFrom(env.key);
  if (!fallback.ok) {
    err << "lisezmoi-build: " << fallback.error << "\n";
    return 2;
  }
  BuildOptions options;
  options.host = a.host;
  // A check writes nothing, so it should not fail for want of a reader. As the options' host goes
  // before the source's, this also sets aside a host the source names; a host given on the command
  // line is kept.
  if (a.check && !a.host) options.host = HostChoice{HostChoice::Kind::kBare, {}, {}, 0};
  options.default_reader = FindDefaultReader(env);
  options.key = a.key;
  options.fallback_key = fallback.key;
  // Every file the build reads (sources, includes, pictures, the reader):
  // the output may be none of them.
  std::vector<std::string> inputs;
  // The init-capture copies the old reader before the assignment replaces it; calling options.read
  // inside the lambda would make it call itself. `inputs` is held by reference and must outlive
  // the build.
  options.read = [&inputs, read = options.read](const std::string& path) {
    inputs.push_back(path);
    return read(path);
  };
  BuildResult result = BuildDocument(a.source, options);
  // Diagnostics are printed on success too, since warnings do not stop a build. The tolerance
  // comes from the result because the source can set it as well as the options.
  for (const Diagnostic& d : result.diagnostics.Sorted())
    err << FormatDiagnostic(d, result.tolerant) << "\n";
  if (!result.ok) return 1;
  if (a.check) return 0;
  // equivalent() compares the files themselves, not their spelling, so a link or another relative
  // path to an input is caught. An output that does not exist yet gives an error code and false,
  // and passes. This has to run before SaveDocument, when the inputs are still intact.
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (std::filesystem::equivalent(a.output, input, ec)) {
      err << "lisezmoi-build: -o " << a.output << " would write over " << input
          << ", which the build reads: give -o another file\n";
      return 1;
    }
  }
  if (std::string error = SaveDocument(a.output, result.document); !error.empty()) {
    err << "lisezmoi-build: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
