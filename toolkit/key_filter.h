#pragma once
// The filter every text field runs on each typed key, driven by the filter
// flags its form item carries, and the character sets of DOS names.
//
// Texts are code page 437 bytes. A field's cursor is a position in its text
// (0 = before the first character); the text ends at its last character,
// as the zero-terminated buffer of a DOS field does, so the character "at"
// the end and the one "before" position 0 both read as 0.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

// Filter flags (several may be combined).
enum : uint16_t {
  FILTER_UPPER = 0x0001,        // capitals; alone, every letter becomes a capital
  FILTER_LOWER = 0x0002,        // small letters; alone, every letter becomes small
  FILTER_DIGITS = 0x0004,       // 0..9; H or h too while the field is empty
  FILTER_SPACE = 0x0008,
  FILTER_PUNCTUATION = 0x0010,  // printable 21h..7Fh that is no letter or digit
  FILTER_HEX = 0x0020,          // 0..9 and A..F only
  FILTER_ANY = 0x0040,          // any character 0..255
  FILTER_DIRECTORY = 0x0080,
  FILTER_FILE_NAME = 0x0100,
  FILTER_FILE_NAME_NO_EXT = 0x1000,  // file name, the dot refused
  FILTER_PATH = 0x2000,              // drive, directories and file name
};

// Insert or overwrite: the keyboard's own Insert lock decides, as in every
// field editor.
enum class EditMode { Overwrite, Insert };

// The mode the Insert lock of the BIOS shift state gives now.
EditMode current_edit_mode();

// Set membership; every set is limited to 20h..A5h, so the accented letters
// of code page 437 belong to it as DOS accepted them in names.
bool is_path_char(uint8_t ch);       // refuses space * / ? ; < > = + [ ] |
bool is_directory_char(uint8_t ch);  // as the path set, and the colon
// As the directory set, and the backslash; with FILTER_FILE_NAME_NO_EXT in
// `flags` also the dot.
bool is_file_name_char(uint8_t ch, uint16_t flags);
bool is_punctuation(uint8_t ch);  // 21h..7Fh and neither letter nor digit

// Accepts (0) or refuses (1) the typed `key` for a field with `flags` whose
// text is `text` and whose cursor stands at `cursor`. An accepted letter may
// come back converted to the case the field asks for. The path and directory
// rules read the Insert lock; the overload with `mode` takes it as given.
int filter_field_key(uint16_t flags, uint16_t& key, std::size_t cursor, std::string_view text);
int filter_field_key(uint16_t flags, uint16_t& key, std::size_t cursor, std::string_view text,
                     EditMode mode);

// The context rules of a full-path field for a key already taken as a path
// character: where a dot, a colon, a backslash or an ordinary character may
// stand so that the path keeps to drive, directories and 8.3 names.
// 1 refuses.
int check_path_key(uint16_t key, std::size_t cursor, std::string_view text);
int check_path_key(uint16_t key, std::size_t cursor, std::string_view text, EditMode mode);

}  // namespace kv
