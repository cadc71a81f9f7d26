#pragma once
// The invariants of MENU.DAT and its text-chain files, checked on their
// bytes after every step of a test: each problem found is one line of
// text naming the page or record, so a failing test says what broke.
//
// MENU.DAT: whole pages after the header; the menu tree from page 0 (its
// second pages and sub-menus) reaches every page in use exactly once, each
// with its own offset, its owner and packed lines in letter order, saved
// (a level) once it holds lines; the
// chain of free pages is acyclic and every page on it is free and empty.
// A text file: whole records; the free list is acyclic and every record on
// it is free; every chain the menus name is in use, linked both ways,
// ended by its end mark and shares no record with another chain; no record
// in use is left outside the chains.

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

using FileBytes = std::vector<uint8_t>;

struct MenuFileCheck {
  const FileBytes* custom = nullptr;  // the .CUS file, when its chains are to be checked too
  const FileBytes* help = nullptr;    // the .KVH file
  bool header_must_match = true;      // a file with a foreign header is checked without it
};

std::vector<std::string> menu_file_problems(const FileBytes& menu, const MenuFileCheck& check = {});

// A text file on its own, with the chains that start at `chain_heads`.
std::vector<std::string> text_file_problems(const FileBytes& text, const std::vector<uint16_t>& chain_heads);

// The problems as one text for a test's failure message.
std::string describe_problems(const std::vector<std::string>& problems);

}  // namespace kvtest
