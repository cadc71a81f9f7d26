#pragma once
// Help files from a readable text source, and back: the builder behind
// kvhelp, which makes the programs' help files and the tests' small ones.
// The source format is described in tools/README.md.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct HelpSourceError {
  int line = 0;  // line of the source, from 1
  std::string message;
};

struct HelpBuild {
  std::vector<uint8_t> image;  // the help file; empty when there were errors
  std::vector<HelpSourceError> errors;
};

// Builds the help file: every page from the first to the highest one the
// source gives, 1890 bytes each, pages it leaves out empty.
HelpBuild build_help_file(std::string_view source);

// The source of a help file: every page that holds text, its lines with
// their cross-references; bytes the format has no other form for as \xHH.
// Building the result gives the file back, up to its last page with text.
std::string dump_help_file(std::span<const uint8_t> image);

}  // namespace kv
