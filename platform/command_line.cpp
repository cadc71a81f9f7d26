/*
 * Takes command text apart in steps, keeping no state between calls. A batch line comes in through
 * expand_batch_line and a typed one through CommandText::literal; the marks they set tell
 * parse_command_line which characters may act as syntax. Each stage it yields goes to
 * split_command_word, and batch_parameters makes %0 to %9 from the result. The marks end at the
 * stages, which hold bare text, so pipes and redirections must be settled before then.
 */
#include "platform/command_line.h"

#include "platform/ascii_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace pc {

namespace {

std::string trim_start(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && is_blank(text[first])) ++first;
  return std::string(text.substr(first));
}

// Characters that may follow a built-in's name directly.
bool ends_built_in_name(char c) {
  switch (c) {
    case ' ': case '\t': case '.': case '\\': case '/': case ':': case ';': case ',': case '=':
    case '+': case '[': case ']': case '"':
      return true;
    default:
      return false;
  }
}

// DOS separates the parameters of a batch file at commas, semicolons and
// equals signs as it does at blanks ("MAIN A,B" gives %1 A and %2 B).
bool separates_batch_parameters(char c) { return is_blank(c) || c == ',' || c == ';' || c == '='; }

// CD and CHDIR share one kind. A drive change is missing here because split_command_word knows it
// by its shape, and the None entry is skipped in the search.
constexpr std::array<std::pair<std::string_view, BuiltIn>, 10> kBuiltIns = {{
    {"ECHO", BuiltIn::Echo},
    {"REM", BuiltIn::Rem},
    {"SET", BuiltIn::Set},
    {"PAUSE", BuiltIn::Pause},
    {"CLS", BuiltIn::Cls},
    {"CD", BuiltIn::Cd},
    {"CHDIR", BuiltIn::Cd},
    {"EXIT", BuiltIn::Exit},
    {"CALL", BuiltIn::Call},
    {"", BuiltIn::None},
}};

}  // namespace

CommandText CommandText::literal(std::string_view text) {
  CommandText out;
  out.append(text, false);
  return out;
}

// Text and marks grow by the same length, which lets the parser read plain[i] for any index of the
// text.
void CommandText::append(std::string_view more, bool as_plain) {
  text.append(more);
  plain.insert(plain.end(), more.size(), as_plain);
}

CommandText expand_batch_line(std::string_view line, std::span<const std::string> parameters,
                              const VariableLookup& lookup) {
  CommandText out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out.append(std::string_view(&c, 1), false);
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end is dropped
    char next = line[i + 1];
    // Tested before the names, since "%%" would otherwise be looked up as a variable with an empty
    // name.
    if (next == '%') {
      out.append("%", true);
      ++i;
      continue;
    }
    // A digit right after the % always means a parameter, with no closing %: "A%3B" with only two
    // parameters gives "AB".
    if (next >= '0' && next <= '9') {
      size_t n = static_cast<size_t>(next - '0');
      if (n < parameters.size()) out.append(parameters[n], true);
      ++i;
      continue;
    }
    size_t close = line.find('%', i + 1);
    // Only the % itself is skipped: "50% off" becomes "50 off".
    if (close == std::string_view::npos) continue;  // a lone %: dropped, the rest stays
    std::string name(line.substr(i + 1, close - i - 1));
    for (char& n : name) n = upper_ascii(n);
    // The value is not scanned again, so a %NAME% inside it stays as it is.
    if (std::optional<std::string> value = lookup(name)) out.append(*value, true);
    i = close;
  }
  return out;
}

LineParse parse_command_line(const CommandText& line, std::vector<CommandStage>& stages) {
  stages.clear();
  const std::string& t = line.text;
  auto syntax = [&](size_t i) { return !line.plain[i]; };
  CommandStage stage;
  bool quoted = false;
  bool any_stage_text = false;
  size_t i = 0;
  // A command keeps its trailing blanks, as DOS keeps them ("ECHO hi > F"
  // writes "hi " to F).
  auto finish_stage = [&]() -> bool {
    stage.text = trim_start(stage.text);
    if (trim_blanks(stage.text).empty()) return false;
    stages.push_back(std::move(stage));
    // A fresh stage keeps the redirections of this command from reaching the next one.
    stage = CommandStage{};
    return true;
  };
  while (i < t.size()) {
    char c = t[i];
    // The quote stays in the text, because batch_parameters and split_command_tail read it again
    // later.
    if (c == '"' && syntax(i)) {
      quoted = !quoted;
      stage.text += c;
      ++i;
      continue;
    }
    // An unclosed quote makes the rest of the line ordinary text: a | after it starts no new
    // stage.
    if (quoted || !syntax(i) || (c != '|' && c != '<' && c != '>')) {
      stage.text += c;
      ++i;
      continue;
    }
    if (c == '|') {
      if (!finish_stage()) return LineParse::SyntaxError;
      // Tells a line that ends in a pipe, which is an error, from a blank line, which is merely
      // empty.
      any_stage_text = true;
      ++i;
      continue;
    }
    // A redirection and its file name.
    bool input = c == '<';
    bool append = false;
    ++i;
    // The second > must follow at once; in "> >F" it ends the name before it begins, which is a
    // syntax error.
    if (!input && i < t.size() && t[i] == '>' && syntax(i)) {
      append = true;
      ++i;
    }
    while (i < t.size() && is_blank(t[i])) ++i;
    std::string name;
    bool name_quoted = false;
    while (i < t.size()) {
      char n = t[i];
      if (n == '"' && syntax(i)) {
        name_quoted = !name_quoted;
        ++i;
        continue;
      }
      // A blank ends the name even when it came from a value, while a |, < or > from a value
      // becomes part of the name. Quotes in the line itself keep a value with blanks whole.
      if (!name_quoted && (is_blank(n) || (syntax(i) && (n == '|' || n == '<' || n == '>')))) break;
      name += n;
      ++i;
    }
    if (name.empty()) return LineParse::SyntaxError;
    if (input) {
      stage.redirection.input = std::move(name);
    } else {
      // A later redirection replaces an earlier one: "ECHO X>A>B" keeps only B.
      stage.redirection.output = std::move(name);
      stage.redirection.append = append;
    }
  }
  stage.text = trim_start(stage.text);
  if (trim_blanks(stage.text).empty()) {
    if (any_stage_text) return LineParse::SyntaxError;
    if (!stage.redirection.input.empty() || !stage.redirection.output.empty()) return LineParse::SyntaxError;
    return LineParse::Empty;
  }
  stages.push_back(std::move(stage));
  return LineParse::Ok;
}

CommandWord split_command_word(std::string_view command) {
  CommandWord out;
  size_t start = 0;
  while (start < command.size() && is_blank(command[start])) ++start;
  std::string_view rest = command.substr(start);

  // A drive change: a letter and a colon alone.
  std::string trimmed = trim_blanks(rest);
  if (trimmed.size() == 2 && is_ascii_letter(trimmed[0]) && trimmed[1] == ':') {
    out.word = trimmed;
    out.built_in = BuiltIn::DriveChange;
    return out;
  }

  size_t letters = 0;
  while (letters < rest.size() && is_ascii_letter(rest[letters])) ++letters;
  // The whole run of letters must be the name: "CD.." gives CD and "..", while "CD2" goes on as a
  // program's name.
  if (letters > 0 && (letters == rest.size() || ends_built_in_name(rest[letters]))) {
    std::string name;
    for (size_t i = 0; i < letters; ++i) name += upper_ascii(rest[i]);
    for (const auto& [built_in_name, kind] : kBuiltIns) {
      if (kind != BuiltIn::None && name == built_in_name) {
        out.word = std::string(rest.substr(0, letters));
        out.tail = std::string(rest.substr(letters));
        out.built_in = kind;
        return out;
      }
    }
  }

  // A host path ("/usr/bin/top", "./tool") keeps its slashes.
  bool host_path = rest.starts_with("/") || rest.starts_with("./") || rest.starts_with("../");
  // A DOS name holds none of , ; =: they end it as a blank does ("MAIN,A").
  auto ends_word = [&](size_t at) {
    char c = rest[at];
    if (is_blank(c)) return true;
    // The first character never ends the word, so a command that is not blank always has a word
    // that is not empty.
    if (host_path || at == 0) return false;
    return c == '/' || c == ',' || c == ';' || c == '=';
  };
  size_t end = 0;
  while (end < rest.size() && !ends_word(end)) ++end;
  out.word = std::string(rest.substr(0, end));
  out.tail = std::string(rest.substr(end));
  return out;
}

std::vector<std::string> batch_parameters(const CommandWord& command) {
  std::vector<std::string> out = {command.word};
  const std::string& t = command.tail;
  size_t i = 0;
  // The command word takes one of the ten places; after nine arguments the rest of the tail is not
  // read.
  while (out.size() < 10) {
    while (i < t.size() && separates_batch_parameters(t[i])) ++i;
    if (i >= t.size()) break;
    std::string parameter;
    bool quoted = false;
    for (; i < t.size(); ++i) {
      if (t[i] == '"') quoted = !quoted;
      // Separators inside quotes do not count: "A B",C gives two arguments, the first with its
      // quotes.
      if (!quoted && separates_batch_parameters(t[i])) break;
      parameter += t[i];
    }
    out.push_back(std::move(parameter));
  }
  return out;
}

}  // namespace pc
