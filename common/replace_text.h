#pragma once
// Replacing words in a command line: "%USER%" by the user's name, "BATCH "
// by the batch call prefix, and a program's name in a path.

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// The count that `replace_text` takes for "no limit".
constexpr int REPLACE_TEXT_DEFAULT_COUNT = 255;

// Replaces occurrences of `pattern` in `text`, a buffer of `n` characters,
// by `replacement`: matching ignores case (ASCII letters), the replacement
// is inserted as it is, each new text is cut to `n` characters, and the
// search goes on after the inserted replacement, until no occurrence is
// left or `max_count` replacements are made (0: at most 255). Only the first
// `n` characters of the text are searched. The number of replacements, or
// -1 for an empty pattern (text unchanged).
int replace_text(std::string& text, std::string_view pattern, std::string_view replacement, size_t n,
                 int max_count);

}  // namespace kv
