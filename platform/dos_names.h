#pragma once
// DOS file names: the 8.3 form and the characters DOS refuses, the 11-byte
// FCB form that wildcard matching works on, the reserved device names, and
// the DOS name under which a host entry shows. Pure functions; the kernel
// and its tests share them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos::names {

// A character DOS accepts inside a name part (the dot and the wildcards are
// handled by the callers): no control characters, no blank and none of
// " * + , / : ; < = > ? [ \ ] |. Bytes 80h-FFh are code page 437 letters.
bool is_name_char(uint8_t c);

bool has_wildcards(std::string_view text);

// Brings one path component typed by a program into DOS's stored form:
// ASCII letters upper-cased (bytes 80h-FFh kept), the base cut to 8 and the
// extension to 3 characters as DOS 5 cuts them, a trailing dot dropped
// ("WP." is "WP"). False for a refused character, a second dot, an empty
// base, or a wildcard where none is allowed.
bool normalise_component(std::string_view component, bool allow_wildcards, std::string& out);

// The 11-byte blank-padded form of a name as a directory entry holds it
// (". " and ".. " for the two special entries).
using FcbName = std::array<char, 11>;
FcbName fcb_name(std::string_view dos_name);
// The search template of a normalised pattern: '*' fills the rest of its
// field with '?'; a pattern without a dot has a blank extension, so "*"
// matches only names without one.
FcbName fcb_template(std::string_view pattern);
// '?' matches any character, the blank of a short field included.
bool fcb_matches(const FcbName& pattern, const FcbName& name);
// "NAME.EXT" from an FCB form (trailing blanks dropped).
std::string name_from_fcb(const FcbName& fcb);

// The character devices DOS recognises by base name in any directory and
// with any extension.
// CON is the console; AUX (COM1 to COM4) a serial port, of which the host
// has none.
enum class Device : uint8_t { None, Nul, Lpt1, Lpt2, Lpt3, Con, Aux };
Device device_named(std::string_view dos_name);
// 0-2 for LPT1-LPT3 (PRN is LPT1), -1 otherwise.
int printer_port(Device device);

// The DOS name of a host entry, or none when the DOS view does not show it:
// its UTF-8 name must convert to code page 437 and fit 8.3 with accepted
// characters (dot-files never do). A regular file with an execute bit and no
// extension shows as NAME.EXE.
std::optional<std::string> dos_name_for_host(std::string_view host_name, bool executable_file);
// The host name for a new entry: the DOS name (upper case) in UTF-8.
std::string host_name_for_dos(std::string_view dos_name);
// True for a DOS name with the extension of a program DOS loads (.COM or
// .EXE), as the 8.3 form holds it.
bool is_program_name(std::string_view dos_name);

}  // namespace dos::names
