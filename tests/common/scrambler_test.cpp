// The record scrambler, the password swap and the keys they are used with.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/scramble_keys.h"
#include "common/scrambler.h"
#include "data_file_fixture.h"
#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes every_byte_value() {
  Bytes bytes(256);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

TEST(ScrambleKeyText, IsTheReversedDigitsOfMinusTheKey) {
  struct Case {
    uint32_t key;
    std::string text;
  };
  for (const Case& c : {Case{0, "0"},                  // -0 is 0: a one-character text
                        Case{1, "5927694924"},         // 4294967295
                        Case{65535, "1671094924"},     // 4294901761
                        Case{1064, "2326694924"},      // a page offset: 4294966232
                        Case{4294967295u, "1"}}) {     // -(2^32 - 1) is 1
    EXPECT_EQ(kv::scramble_key_text(c.key), c.text) << "key " << c.key;
  }
  // Every fixed key is a positive number below 65536: ten characters.
  for (uint32_t key : {kv::DEFAULT_SCRAMBLE_KEYS.header, kv::DEFAULT_SCRAMBLE_KEYS.config,
                       kv::DEFAULT_SCRAMBLE_KEYS.user, kv::DEFAULT_SCRAMBLE_KEYS.text,
                       kv::DEFAULT_SCRAMBLE_KEYS.level}) {
    EXPECT_GT(key, 0u);
    EXPECT_LT(key, 65536u);
    EXPECT_EQ(kv::scramble_key_text(key).size(), 10u) << "key " << key;
  }
}

TEST(ScrambleBuffer, KeyZeroInvertsAndXorsEveryByteWithTheDigitZero) {
  Bytes bytes = every_byte_value();
  EXPECT_EQ(kv::scramble_buffer(bytes, uint32_t{0}), 256u);
  for (size_t b = 0; b < 256; ++b) EXPECT_EQ(bytes[b], static_cast<uint8_t>(~b ^ 0x30)) << "byte " << b;
}

TEST(ScrambleBuffer, CyclesThroughTheKeyText) {
  // Key 1: text "5927694924"; byte i uses character i mod 10.
  Bytes bytes(23, 0x00);
  kv::scramble_buffer(bytes, uint32_t{1});
  const std::string text = "5927694924";
  for (size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(bytes[i], static_cast<uint8_t>(0xFF ^ text[i % 10])) << "byte " << i;
  }
}

TEST(ScrambleBuffer, TwiceGivesTheInputBack) {
  for (uint32_t key : {0u, 1u, 1064u, 41957u, 4294967295u}) {
    Bytes bytes = every_byte_value();
    kv::scramble_buffer(bytes, key);
    EXPECT_NE(bytes, every_byte_value()) << "key " << key;
    kv::scramble_buffer(bytes, key);
    EXPECT_EQ(bytes, every_byte_value()) << "key " << key;
  }
  Bytes empty;
  EXPECT_EQ(kv::scramble_buffer(empty, uint32_t{7}), 0u);
}

TEST(SwapPasswordText, ReversesAndSwapsTheHalvesOfEachByte) {
  struct Case {
    std::string label;
    Bytes field;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"empty text", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"abc", {'a', 'b', 'c', 0, 0}, {0x36, 0x26, 0x16, 0, 0}},
      // What lies behind the terminator is not part of the text.
      {"bytes after the NUL", {'a', 'b', 0, 'x', 'y'}, {0x26, 0x16, 0, 'x', 'y'}},
      // A full field has no terminator; the swap stops at its width.
      {"full field", {0x12, 0x34, 0x56}, {0x65, 0x43, 0x21}},
  };
  for (const Case& c : cases) {
    Bytes field = c.field;
    kv::swap_password_text(field);
    EXPECT_EQ(field, c.expected) << c.label;
    kv::swap_password_text(field);
    EXPECT_EQ(field, c.field) << c.label << ": twice restores the text";
  }
}

// A full 17-byte password next to another field: the swap of one field
// never reaches into the next.
TEST(SwapPasswordText, StaysInsideItsField) {
  std::array<uint8_t, 20> record{};
  record.fill('p');
  record[17] = 'n';
  record[18] = 'e';
  record[19] = 0;
  kv::swap_password_text(std::span<uint8_t>(record).first(17));
  EXPECT_EQ(record[16], 0x07) << "'p' (70h) with its halves swapped";
  EXPECT_EQ(record[17], 'n');
  EXPECT_EQ(record[18], 'e');
}

TEST(ParseScrambleKeys, TakesFiveNumbersFromOneTo65535) {
  struct Case {
    std::string setting;
    std::optional<kv::ScrambleKeys> expected;
  };
  const std::vector<Case> cases = {
      {"1,2,3,4,5", kv::ScrambleKeys{1, 2, 3, 4, 5}},
      {" 11 22,33 , 44\t65535 ", kv::ScrambleKeys{11, 22, 33, 44, 65535}},
      {"1,2,3,4", std::nullopt},          // four numbers
      {"1,2,3,4,5,6", std::nullopt},      // six
      {"0,2,3,4,5", std::nullopt},        // not positive
      {"1,2,3,4,65536", std::nullopt},    // not below 65536
      {"1,2,3,4,-5", std::nullopt},
      {"1,2,3,4,5x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::parse_scramble_keys(c.setting), c.expected) << "'" << c.setting << "'";
}

class ScrambleKeySetting : public kvtest::DataFileTest {};

TEST_F(ScrambleKeySetting, BuiltInKeysApplyWithoutTheSetting) {
  dos::unset_env("KV_SCRAMBLE_KEYS");
  EXPECT_EQ(kv::scramble_keys(), kv::DEFAULT_SCRAMBLE_KEYS);
  EXPECT_EQ(kv::scramble_key_value(kv::SCRAMBLE_KEY_CONFIG), kv::DEFAULT_SCRAMBLE_KEYS.config);
}

TEST_F(ScrambleKeySetting, SiteKeysReplaceTheBuiltInOnesAndAreReadOnce) {
  dos::set_env("KV_SCRAMBLE_KEYS", "101,202,303,404,505");
  EXPECT_EQ(kv::scramble_keys(), (kv::ScrambleKeys{101, 202, 303, 404, 505}));
  EXPECT_EQ(kv::scramble_key_value(kv::SCRAMBLE_KEY_HEADER), 101u);
  EXPECT_EQ(kv::scramble_key_value(kv::SCRAMBLE_KEY_LEVEL), 505u);
  // A change of the variable later in the run does not change the keys
  // that files are being read and written with.
  dos::set_env("KV_SCRAMBLE_KEYS", "1,2,3,4,5");
  EXPECT_EQ(kv::scramble_key_value(kv::SCRAMBLE_KEY_HEADER), 101u);
  kv::reset_common_state();
  EXPECT_EQ(kv::scramble_key_value(kv::SCRAMBLE_KEY_HEADER), 1u);
}

// Files written with the keys meant would look damaged under the built-in
// ones and be replaced: a setting that is there but does not parse stops
// the program at the first use of the keys, and says which setting.
TEST_F(ScrambleKeySetting, SettingThatDoesNotParseStopsTheProgramNamingIt) {
  for (const char* setting : {"101,202", "", "0,1,2,3,4", "101;202;303;404;505", "a,b,c,d,e"}) {
    SCOPED_TRACE(std::string("KV_SCRAMBLE_KEYS=") + setting);
    make_machine(pc::MachineProfile{});
    kv::reset_common_state();
    dos::set_env("KV_SCRAMBLE_KEYS", setting);
    int code = -1;
    try {
      kv::scramble_keys();
    } catch (const pc::ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 1);
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += pc::screen_row(*machine, row);
    EXPECT_NE(screen.find("KV_SCRAMBLE_KEYS must be five numbers"), std::string::npos) << screen;
  }
}

TEST_F(ScrambleKeySetting, FixedKeyFormUsesTheKeyInForce) {
  dos::set_env("KV_SCRAMBLE_KEYS", "1,2,3,4,5");
  Bytes by_kind(12, 0x41), by_value(12, 0x41);
  kv::scramble_buffer(by_kind, kv::SCRAMBLE_KEY_USER);
  kv::scramble_buffer(by_value, uint32_t{3});
  EXPECT_EQ(by_kind, by_value);
}

}  // namespace
