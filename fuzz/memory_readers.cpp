// The readers fed in memory: text and bytes that reach the system from
// files it reads whole, from the environment, from its command line and
// from the terminal, without a file of the DOS view in between.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/builtin_statistics.h"
#include "common/drive_list.h"
#include "common/launch_arguments.h"
#include "common/lzhuf_decoder.h"
#include "common/lzhuf_streams.h"
#include "common/menu_path.h"
#include "common/scramble_keys.h"
#include "common/scrambler.h"
#include "fuzz/readers.h"
#include "platform/batch_file.h"
#include "platform/command_line.h"
#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/key_decoder.h"
#include "platform/session.h"
#include "toolkit/lowlevel/program_records.h"

namespace kvfuzz {

namespace {

std::string_view text_of(std::span<const uint8_t> input) {
  return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// A batch file in memory.
class MemoryBatch : public pc::BatchSource {
 public:
  explicit MemoryBatch(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::string> read_at(uint32_t offset, uint32_t count) override {
    if (offset >= bytes_.size()) return std::string();
    return std::string(bytes_.substr(offset, count));
  }

 private:
  std::string_view bytes_;
};

// A batch line as the interpreter runs it: replaced, split at its pipes,
// its command words and batch parameters taken.
void run_line_as_interpreter(const char* reader, std::string_view line, std::span<const std::string> parameters) {
  const pc::VariableLookup lookup = [](std::string_view name) -> std::optional<std::string> {
    if (name == "PATH") return std::string("C:\\BIN;C:\\KV");
    if (name == "ANSWER") return std::string("q\" | x > y");
    return std::nullopt;
  };
  const pc::CommandText text = pc::expand_batch_line(line, parameters, lookup);
  expect(text.plain.size() == text.text.size(), reader, "a mark for every character");
  std::vector<pc::CommandStage> stages;
  if (pc::parse_command_line(text, stages) != pc::LineParse::Ok) return;
  expect(!stages.empty(), reader, "stages of a parsed line");
  for (const pc::CommandStage& stage : stages) {
    const pc::CommandWord word = pc::split_command_word(stage.text);
    expect(word.word.size() + word.tail.size() <= stage.text.size(), reader, "command word and tail");
    expect(pc::batch_parameters(word).size() <= 10, reader, "at most %0 to %9");
  }
}

void check_stamp_block(std::span<const uint8_t> file) {
  const size_t block = kv::find_statistics_block(file);
  if (block == kv::NO_OWN_BLOCK) return;
  expect(block >= kv::OWN_BLOCK_EARLIEST && block + kv::OWN_BLOCK_SIZE <= file.size(), "find_statistics_block",
         "block inside the file beyond its first block");
  for (size_t slot = 0; slot < kv::STAMP_SLOTS; ++slot) kv::block_statistics(file, block, kv::StampSlot(slot));
  std::vector<uint8_t> stamped(file.begin(), file.end());
  expect(kv::stamp_statistics(stamped), "stamp_statistics", "a found block is stamped");
  expect(kv::statistics_of_bytes(stamped) == kv::statistics_of_bytes(file), "stamp_statistics",
         "the file's own statistics unchanged");
  expect(kv::block_statistics(stamped, block, kv::STAMP_OWN) == kv::statistics_of_bytes(file), "stamp_statistics",
         "the stamp holds the statistics");
}

}  // namespace

// The records of a level file: unscrambled and parsed as the start after
// a run reads them, with the depth of the "/S" argument.
void read_level_records(std::span<const uint8_t> input) {
  constexpr size_t kLevels = 6;
  for (size_t level = 0; level < kLevels && (level + 1) * kv::MENU_LEVEL_RECORD_SIZE <= input.size(); ++level) {
    kv::MenuLevelRecord record{};
    std::copy_n(input.begin() + static_cast<long>(level * kv::MENU_LEVEL_RECORD_SIZE), record.size(), record.begin());
    kv::scramble_buffer(record, kv::SCRAMBLE_KEY_LEVEL);
    const kv::MenuPathEntry entry = kv::parse_menu_level_record(record, static_cast<int>(level));
    expect(entry.title.size() <= kv::LEVEL_TITLE_WIDTH, "parse_menu_level_record", "title width");
    expect(level > 0 || entry.title.empty(), "parse_menu_level_record", "a title at the main menu");
    expect(entry.page_key >= 0, "parse_menu_level_record", "page key");
    expect(entry.position >= 0 && entry.position < kv::MENU_PAGE_OPTIONS, "parse_menu_level_record", "position");
    expect(entry.selection == -1 || (entry.selection >= kv::MENU_FIRST_OPTION_ITEM &&
                                     entry.selection < kv::MENU_FIRST_OPTION_ITEM + kv::MENU_OPTION_ITEMS),
           "parse_menu_level_record", "selection");
    // Written again as the shell writes it, it reads back the same.
    const kv::MenuPathEntry again = kv::parse_menu_level_record(kv::format_menu_level_record(entry),
                                                                static_cast<int>(level));
    expect(again.page_key == entry.page_key && again.position == entry.position && again.selection == entry.selection,
           "format_menu_level_record", "round trip");
  }
  const int depth = kv::level_depth_of(std::string("/S") + std::string(text_of(input.first(std::min<size_t>(input.size(), 12)))),
                                       kLevels);
  expect(depth >= 0 && depth < static_cast<int>(kLevels), "level_depth_of", "depth inside the path");
}

// A distribution file in memory: its length word, then the bit stream.
void read_lzhuf_stream(std::span<const uint8_t> input) {
  if (input.size() < kv::LZHUF_HEADER_SIZE) return;
  const uint32_t stated = static_cast<uint32_t>(input[0]) | static_cast<uint32_t>(input[1]) << 8 |
                          static_cast<uint32_t>(input[2]) << 16 | static_cast<uint32_t>(input[3]) << 24;
  const auto compressed = static_cast<uint32_t>(input.size() - kv::LZHUF_HEADER_SIZE);
  if (!kv::lzhuf_length_plausible(stated, compressed)) return;
  // A stated length beyond what a short input can mean costs time, not
  // coverage: the first 64 KB are decoded.
  const uint32_t length = std::min<uint32_t>(stated, 1u << 16);
  kv::LzhufMemorySource source(input.subspan(kv::LZHUF_HEADER_SIZE));
  kv::LzhufMemorySink sink;
  long last = -1;
  bool ordered = true;
  kv::LzhufDecoder decoder;
  const int result = decoder.lzhuf_decode(source, compressed, length, sink, [&](long percent) {
    ordered = ordered && percent >= last && percent <= 100;
    last = percent;
  });
  expect(result == 0, "lzhuf_decode", "a memory stream never fails");
  expect(sink.data.size() == length, "lzhuf_decode", "the stated length");
  expect(ordered && last == 100, "lzhuf_decode", "progress");
}

// A batch file as kvcmd reads it, a line at a time from the offset after
// the last, each line run through the interpreter's parsing.
void read_batch_file(std::span<const uint8_t> input) {
  MemoryBatch batch(text_of(input));
  const std::array<std::string, 4> parameters = {"MAIN", "/S2/1500/3/17", "a|b", "\"q x\""};
  uint32_t offset = 0;
  for (int lines = 0; lines < 4096; ++lines) {
    pc::BatchLine line;
    const pc::BatchRead read = pc::read_batch_line(batch, offset, line);
    if (read != pc::BatchRead::Line) break;
    expect(line.next_offset > offset && line.next_offset <= input.size(), "read_batch_line", "next offset");
    expect(line.text.size() <= pc::kBatchLineLimit, "read_batch_line", "line length");
    run_line_as_interpreter("batch line", line.text, parameters);
    offset = line.next_offset;
  }
}

// The session file that the interpreter and the programs share.
void read_session_file(std::span<const uint8_t> input) {
  const std::optional<pc::Session> session = pc::decode_session(input);
  if (!session) return;
  expect(session->keys.size() <= pc::kSessionMaxKeys, "decode_session", "keys");
  expect(session->current_drive < 26, "decode_session", "drive");
  expect(!session->screen.valid ||
             session->screen.cells.size() == size_t{session->screen.columns} * session->screen.rows,
         "decode_session", "screen cells");
  const std::vector<uint8_t> bytes = pc::encode_session(*session);
  const std::optional<pc::Session> again = pc::decode_session(bytes);
  expect(again.has_value() && pc::encode_session(*again) == bytes, "encode_session", "round trip");
}

// The restart line of MAIN.BAT ("MAIN /D3 /L /S2/1500/3/17") as the next
// start gets it: a batch call whose parameters line 2 hands on to the
// shell after the marker, split into arguments as the shell's run-time
// splits its command tail.
void read_launch_arguments(std::span<const uint8_t> input) {
  const std::string_view restart = text_of(input);
  const pc::CommandWord call = pc::split_command_word(restart);
  const std::vector<std::string> parameters = pc::batch_parameters(call);
  const pc::CommandText line_2 = pc::expand_batch_line("KVSHELL \xFF   %1 %2 %3 %4 %5", parameters, {});
  const pc::CommandWord shell = pc::split_command_word(line_2.text);
  std::vector<std::string> arguments = pc::split_command_tail(shell.tail);
  arguments.insert(arguments.begin(), "C:\\KV\\KVSHELL.EXE");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const kv::LaunchArguments read = kv::read_launch_arguments(static_cast<int>(arguments.size()), argv.data());
  expect(read.marker, "read_launch_arguments", "the marker of line 2");
  for (const std::string& argument : arguments) {
    if (argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'S' || argument[1] == 's')) {
      const int depth = kv::level_depth_of(argument, 6);
      expect(depth >= 0 && depth <= 5, "level_depth_of", "depth inside the path");
    }
  }
  kv::UserRecord user;
  kv::check_launch_marker(static_cast<int>(arguments.size()), argv.data(), 1, user);
  expect(kv::launch_d_value() == read.d_value, "check_launch_marker", "the /D value");
}

// KV_DRIVE.LST's text.
void read_drive_list(std::span<const uint8_t> input) {
  const std::string letters = kv::parse_drive_list(text_of(input.first(std::min(input.size(), kv::DRIVE_LIST_READ_LIMIT))));
  expect(letters.size() <= 26, "parse_drive_list", "at most 26 letters");
  for (size_t i = 0; i < letters.size(); ++i) {
    expect(letters[i] >= 'A' && letters[i] <= 'Z', "parse_drive_list", "a letter");
    expect(letters.find(letters[i]) == i, "parse_drive_list", "each letter once");
  }
}

// A program file's statistics block: the input as a file, and the input
// around a real block so the values behind the mark are reached.
void read_stamp_block(std::span<const uint8_t> input) {
  check_stamp_block(input);
  const std::array<uint8_t, kv::OWN_BLOCK_MARK_SIZE> mark = kv::statistics_block_mark();
  const size_t head = std::min(input.size(), kv::OWN_BLOCK_EARLIEST);
  // Room for the whole block after the mark, the input's bytes first.
  std::vector<uint8_t> file(kv::OWN_BLOCK_EARLIEST + std::max(kv::OWN_BLOCK_SIZE, mark.size() + (input.size() - head)),
                            0);
  std::copy_n(input.begin(), head, file.begin());
  std::copy(mark.begin(), mark.end(), file.begin() + kv::OWN_BLOCK_EARLIEST);
  std::copy(input.begin() + static_cast<long>(head), input.end(),
            file.begin() + static_cast<long>(kv::OWN_BLOCK_EARLIEST + mark.size()));
  check_stamp_block(file);
}

// KV_DRIVES and KV_LPT1 as a site sets them.
void read_drive_setting(std::span<const uint8_t> input) {
  const std::string value(text_of(input));
  const dos::Settings settings = dos::Settings::from_values(
      [&](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "KV_DRIVES" || std::string_view(name) == "KV_LPT1") return value;
        return std::nullopt;
      },
      "/srv/kelvara");
  expect(!settings.drives.empty(), "Settings::from_values", "some drive");
  for (const auto& [letter, folder] : settings.drives) {
    expect(letter >= 'A' && letter <= 'Z', "Settings::from_values", "drive letter");
    expect(!folder.empty() && folder.front() == '/', "Settings::from_values", "an absolute folder");
    expect(folder.find("//") == std::string::npos && folder.find("/./") == std::string::npos &&
               folder.find("/../") == std::string::npos,
           "Settings::from_values", "a normal folder");
  }
  const std::string& printer = settings.printers[0];
  expect(printer.empty() || printer.front() == '|' || printer.front() == '/', "Settings::from_values", "printer");
}

void read_scramble_keys(std::span<const uint8_t> input) {
  const std::optional<kv::ScrambleKeys> keys = kv::parse_scramble_keys(text_of(input));
  if (!keys) return;
  std::string again;
  for (int key = 0; key < kv::SCRAMBLE_KEY_COUNT; ++key) {
    const uint32_t value = keys->of(kv::ScrambleKey(key));
    expect(value >= 1 && value <= 65535, "parse_scramble_keys", "key range");
    again += (key == 0 ? "" : ",") + std::to_string(value);
  }
  expect(kv::parse_scramble_keys(again) == keys, "parse_scramble_keys", "round trip");
}

// What a terminal sends, as much as one read of the terminal gives (4 KB),
// decoded a key at a time; a sequence begun at the end is taken as it
// stands once the Esc wait runs out.
void read_terminal_keys(std::span<const uint8_t> input) {
  static const pc::KeyDecoder decoder;
  constexpr size_t kOneRead = 4096;
  std::string_view rest = text_of(input.first(std::min(input.size(), kOneRead)));
  while (!rest.empty()) {
    pc::Decoded decoded = decoder.decode(rest, false);
    if (decoded.status == pc::DecodeStatus::NeedMore) decoded = decoder.decode(rest, true);
    expect(decoded.status != pc::DecodeStatus::NeedMore, "KeyDecoder::decode", "a final decode takes something");
    expect(decoded.length > 0 && decoded.length <= rest.size(), "KeyDecoder::decode", "bytes taken");
    expect(!(decoded.key && decoded.mouse), "KeyDecoder::decode", "a key or a mouse report");
    if (decoded.mouse) {
      expect(decoded.mouse->column >= 0 && decoded.mouse->row >= 0, "KeyDecoder::decode", "mouse cell");
    }
    rest.remove_prefix(decoded.length);
  }
}

}  // namespace kvfuzz
