// The Passwords pop-up: masked fields that never show a password, Esc
// undoing every edit, a cleared password, the second entry of a new
// password and what a mismatch leaves, and F10 saving the configuration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/passwords_screen.h"
#include "setup_screen_fixture.h"
#include "toolkit/key_codes.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/screen_output.h"

namespace {

using kvtest::STILL_WAITING;
namespace key = kvtest::key;

// The pop-up around three fields of 16: rows 8 to 16, the fields on rows
// 11 to 13 from column 41.
constexpr int FIELD_COL = 41;
// The second of the three fields, which is why a single Down reaches it from the first.
constexpr int MAINTENANCE_ROW = 12;
// The light shade block of code page 437, shown in place of each character typed.
constexpr uint8_t SHADE = 0xB0;

class PasswordsTest : public kvtest::SetupScreenTest {
 protected:
  void SetUp() override {
    SetupScreenTest::SetUp();
    kv::set_text(working.exit_password, "Door");
    kv::set_text(working.maintenance_password, "Old");
    // Each row gets its own letter, from 'a' on row 0 to 'y' on row 24, so a row that the pop-up
    // does not put back shows up in the comparison.
    for (int r = 0; r < 25; ++r) kv::put_string(0, r, r % 16, (r + 3) % 8, std::string(80, static_cast<char>('a' + r)));
  }
  // The pop-up edits the working record in place. The result is the key that ended it, or
  // STILL_WAITING when the queued keys ran out first.
  int passwords() {
    return run([&] { return kv::edit_passwords(working); });
  }
  std::string maintenance() const { return kv::text_of(working.maintenance_password); }
  // Any of `texts` on the screen at any poll.
  void watch_for_any(std::vector<std::string> texts) {
    // The texts are captured by copy, since the hook runs long after this call has returned. A
    // text that stays up is added to seen at each poll, so tests ask whether it is there, not how
    // often.
    on_idle = [this, texts](kv::InputEvent&) {
      for (const std::string& t : texts)
        if (row_showing(t) >= 0) seen.push_back(t);
    };
  }
  // The maintenance field: Down from the first row, its text cleared.
  void to_maintenance_cleared() {
    keys({key::DOWN});
    // Three presses for the three letters of "Old"; a test that goes on after another password was
    // kept has to set "Old" again first.
    repeat(key::BACKSPACE, 3);
  }

  // A copy, so the passwords SetUp puts here do not reach kv::config().
  kv::ConfigRecord working = kv::config();
  std::vector<std::string> seen;
};

TEST_F(PasswordsTest, TheFieldsShowShadesAndNeverThePassword) {
  to_maintenance_cleared();
  type("Secret");
  std::vector<std::string> rows;
  std::string field;
  // Taken while the pop-up waits with its keys used up, because the screen is put back once it
  // closes.
  when_keys_taken([&] {
    rows = screen();
    // Eight cells for a password of six letters: the two blanks after the shades show that nothing
    // is left of the former text.
    for (int c = FIELD_COL; c < FIELD_COL + 8; ++c) field += static_cast<char>(ch(c, MAINTENANCE_ROW));
  });
  EXPECT_EQ(passwords(), STILL_WAITING);
  EXPECT_NE(rows[9].find("Passwords"), std::string::npos) << rows[9];
  EXPECT_NE(rows[11].find("Exit To DOS"), std::string::npos) << rows[11];
  EXPECT_NE(rows[13].find("Virus Detection"), std::string::npos) << rows[13];
  EXPECT_NE(rows[15].find("F2 Accept"), std::string::npos) << rows[15];
  EXPECT_EQ(field, std::string(6, static_cast<char>(SHADE)) + "  ");
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("Secret"), std::string::npos) << row;
    EXPECT_EQ(row.find("Door"), std::string::npos) << row;
  }
}

TEST_F(PasswordsTest, EscUndoesEveryEditAndRestoresTheScreen) {
  const std::vector<std::string> before = screen();
  const kv::ConfigRecord original = working;
  // Typed into the first field, so Esc has two changed passwords to undo and not only that of the
  // current row.
  type("bell");
  to_maintenance_cleared();
  type("New");
  keys({key::ESC});
  EXPECT_EQ(passwords(), kv::KEY_ESC);
  EXPECT_EQ(working, original);
  EXPECT_EQ(screen(), before);
}

TEST_F(PasswordsTest, AClearedPasswordIsRemovedWithoutASecondEntry) {
  to_maintenance_cleared();
  keys({key::F2});
  // The second entry must not come up at all: there is nothing to type again for an empty
  // password.
  watch_for_any({kv::CONFIRM_PASSWORD_LINE});
  EXPECT_EQ(passwords(), kv::KEY_F2);
  EXPECT_EQ(maintenance(), "");
  EXPECT_TRUE(seen.empty());
}

TEST_F(PasswordsTest, ANewPasswordCountsOnlyWhenTypedAgainTheSameWay) {
  const struct {
    // The second entry may differ from the first in having all its letters in the opposite case,
    // and then the first typing is kept. Any other difference, an empty entry included, leaves
    // "Old" and shows the mismatch.
    const char* name;
    const char* again;  // nullptr: Esc at the second entry
    const char* kept;
    bool told;
  } cases[] = {
      {"the same", "Secret", "Secret", false},
      {"with Caps Lock on", "sECRET", "Secret", false},
      {"mistyped", "Secert", "Old", true},
      {"empty", "", "Old", true},
      {"Esc", nullptr, "Old", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, as the ones before may have left "Secret".
    kv::set_text(working.maintenance_password, "Old");
    seen.clear();
    to_maintenance_cleared();
    type("Secret");
    keys({key::F2});
    if (c.again == nullptr) {
      keys({key::ESC});
    } else {
      type(c.again);
      keys({key::ENTER});
      // The mismatch line waits for a key of its own. Without this Enter the pop-up would not end,
      // and in the other cases it would be one key too many.
      if (c.told) keys({key::ENTER});
    }
    // Every spelling typed is looked for at each poll, so a password shown even briefly at either
    // entry is found.
    watch_for_any({kv::CONFIRM_PASSWORD_LINE, kv::PASSWORD_MISMATCH_LINE, "Secret", "Secert", "sECRET"});
    // F2 is the result even when the new password was refused; only the record tells the two
    // apart.
    EXPECT_EQ(passwords(), kv::KEY_F2);
    EXPECT_EQ(maintenance(), c.kept);
    EXPECT_EQ(kv::text_of(working.exit_password), "Door") << "the other passwords stay";
    EXPECT_NE(std::find(seen.begin(), seen.end(), kv::CONFIRM_PASSWORD_LINE), seen.end()) << "asked again";
    EXPECT_EQ(std::find(seen.begin(), seen.end(), kv::PASSWORD_MISMATCH_LINE) != seen.end(), c.told);
    for (const char* secret : {"Secret", "Secert", "sECRET"})
      EXPECT_EQ(std::find(seen.begin(), seen.end(), secret), seen.end()) << secret << " was shown";
  }
}

TEST_F(PasswordsTest, F10KeepsTheTypedPasswordsAndTheConfigurationSavesAndEnds) {
  // F8 opens the pop-up from the configuration screen, which works on the caller's record and not
  // on the one this fixture prepares.
  keys({key::F8});
  to_maintenance_cleared();
  type("Key");
  // F10 asks for the second entry just as F2 does, and only then does the configuration save and
  // end.
  keys({key::F10});
  type("Key");
  keys({key::ENTER});
  EXPECT_EQ(configuration(), kv::KEY_F10);
  EXPECT_EQ(kv::text_of(saved_config().maintenance_password), "Key");
  EXPECT_EQ(kv::text_of(kv::config().maintenance_password), "Key");
}

TEST_F(PasswordsTest, AnAcceptedChangeIsAChangeOfTheConfiguration) {
  kv::set_text(caller.detection_password, "Virus");
  keys({key::F8, key::DOWN, key::DOWN});
  // Five presses for the five letters of "Virus", in the third field.
  repeat(key::BACKSPACE, 5);
  // F2 accepts the pop-up, Esc leaves the configuration and Y answers its question. No second
  // entry stands between them, since the password was cleared.
  keys({key::F2, key::ESC, key::Y});
  watch_for("Save?");
  EXPECT_EQ(configuration(), kv::KEY_ESC);
  EXPECT_GE(seen_row, 0);
  EXPECT_EQ(kv::text_of(saved_config().detection_password), "");
}

}  // namespace
