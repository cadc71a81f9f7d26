/*
 * Splits a command tail into arguments and builds tails from arguments, with quote_arguments
 * writing the quoting that split_command_tail undoes.
 */
#include "platform/command_tail.h"

#include "platform/ascii_text.h"

namespace pc {

std::vector<std::string> split_command_tail(std::string_view tail) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < tail.size() && is_blank(tail[i])) ++i;
    if (i >= tail.size()) break;
    std::string argument;
    bool quoted = false;
    for (; i < tail.size(); ++i) {
      char c = tail[i];
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
        if (quoted && i + 1 < tail.size() && tail[i + 1] == '"') {
          argument += '"';
          ++i;
          continue;
        }
        quoted = !quoted;
        continue;
      }
      if (!quoted && is_blank(c)) break;
      argument += c;
    }
    // Stored even when empty, so "" counts as an argument.
    out.push_back(std::move(argument));
  }
  return out;
}

// Adds no quotes, so a blank inside an argument can no longer be told from a separator.
std::string join_arguments(const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ' ';
    out += arguments[i];
  }
  return out;
}

std::string command_line_of(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  // The first argument, the command itself, goes in as it is; only the others are quoted.
  return rest.empty() ? arguments[0] : arguments[0] + " " + quote_arguments(rest);
}

std::string quote_arguments(const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ' ';
    const std::string& a = arguments[i];
    // An empty argument needs quotes too, or it would vanish when the tail is split.
    bool needs_quotes = a.empty() || a.find_first_of(" \t\"") != std::string::npos;
    if (!needs_quotes) {
      out += a;
      continue;
    }
    out += '"';
    for (char c : a) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace pc
