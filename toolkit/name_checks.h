#pragma once
// The checks a finished DOS name or path must pass before a field lets it
// go (8.3 names: a name of up to 8 characters, an extension of up to 3),
// and the comparison of a typed password with a stored one.
//
// Characters are not examined here: the key filter let only name
// characters in.

#include <string>
#include <string_view>

namespace kv {

// Removes a trailing backslash (unless the path is that backslash alone) and
// then a trailing dot. Returns 0 and changes nothing when the path ends with
// a drive colon ("X:"), else 1. So "C:\" becomes "C:" and "\" stays.
int trim_path_end(std::string& path);

// The leaving check of a full-path field: trims a copy of the path as
// `trim_path_end` does and refuses (0) a path that is, or trims to, a bare
// drive ("C:", "C:\"); else 1. The caller's text is not changed.
int check_path_end(std::string_view path);

// 1 when every backslash-separated part of the path is an 8.3 name (one
// leading backslash and one trailing backslash allowed), else 0. An empty
// part inside the path ("\DOS\\X") fails.
int check_path_components(std::string_view path);

// 1 when the file part of the name (after any drive and directories) has 1
// to 8 characters without a dot and its extension at most 3, else 0.
int check_file_name(std::string_view name);

// 1 when `typed` equals `stored`, or equals it with the case of every letter
// inverted (typed with Caps Lock on), else 0. `typed` is not changed.
int match_password(std::string_view stored, std::string_view typed);

}  // namespace kv
