// kvhelp SOURCE... TARGET.HLP: builds a help file of the programs
// (KVSHELL.HLP, KVSETUP.HLP, KVUSAGE.HLP) from its text source
// (tools/README.md), given as one file or as several read one after the
// other, so that the pages of each group of screens can keep a file of
// their own.
// kvhelp -d FILE.HLP writes the source of a help file to standard output.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/help_source.h"

namespace {

bool read_whole(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int dump(const char* path) {
  std::string image;
  if (!read_whole(path, image)) {
    std::cerr << "kvhelp: cannot read " << path << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes(image.begin(), image.end());
  std::cout << kv::dump_help_file(bytes);
  return std::cout.good() ? 0 : 1;
}

// Where each source file starts in the joined text, for error lines.
struct SourcePart {
  const char* path;
  int first_line;
};

int build(const std::vector<const char*>& source_paths, const char* target_path) {
  std::string source;
  std::vector<SourcePart> parts;
  int lines = 0;
  for (const char* path : source_paths) {
    std::string text;
    if (!read_whole(path, text)) {
      std::cerr << "kvhelp: cannot read " << path << "\n";
      return 1;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    parts.push_back({path, lines + 1});
    for (char c : text) lines += c == '\n' ? 1 : 0;
    source += text;
  }
  const kv::HelpBuild result = kv::build_help_file(source);
  if (!result.errors.empty()) {
    for (const kv::HelpSourceError& e : result.errors) {
      const SourcePart* part = &parts.front();
      for (const SourcePart& p : parts) {
        if (p.first_line <= e.line) part = &p;
      }
      std::cerr << part->path << ":" << e.line - part->first_line + 1 << ": " << e.message << "\n";
    }
    return 1;
  }
  std::ofstream out(target_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(result.image.data()), static_cast<std::streamsize>(result.image.size()));
  out.close();
  if (!out) {
    std::cerr << "kvhelp: cannot write " << target_path << "\n";
    std::remove(target_path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "-d") return dump(argv[2]);
  if (argc >= 3 && argv[1][0] != '-') return build(std::vector<const char*>(argv + 1, argv + argc - 1), argv[argc - 1]);
  std::cerr << "usage: kvhelp SOURCE... TARGET.HLP\n       kvhelp -d FILE.HLP\n";
  return 2;
}
