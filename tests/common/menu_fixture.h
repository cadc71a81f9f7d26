#pragma once
// MENU.DAT and its text files on drive C: for the tests, and an editor's
// view of one menu as the menu editors hold it: a form of four fields a
// line (or one, for a description-only view), its option grid, the two
// page buffers and the release list.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/menu_view.h"
#include "data_file_fixture.h"
#include "support/data_files/data_file_checks.h"
#include "support/data_files/menu_file_image.h"
#include "support/data_files/text_file_image.h"

namespace kvtest {

class MenuTest : public DataFileTest {
 public:
  static constexpr const char* kMenu = "MENU.DAT";
  static constexpr const char* kMenuPath = "C:\\MENU.DAT";
  static constexpr const char* kCustom = "MENU.CUS";
  static constexpr const char* kCustomPath = "C:\\MENU.CUS";
  static constexpr const char* kHelp = "MENU.KVH";
  static constexpr const char* kHelpPath = "C:\\MENU.KVH";

 protected:

  void TearDown() override {
    kv::close_handle(handle);
    DataFileTest::TearDown();
  }

  void put(const MenuFileImage& image) { write_host_bytes(kMenu, image.bytes()); }
  void put_custom(const TextFileImage& image) { write_host_bytes(kCustom, image.bytes()); }
  void put_help(const TextFileImage& image) { write_host_bytes(kHelp, image.bytes()); }
  MenuFileImage image() const { return MenuFileImage::from_bytes(host_bytes(kMenu)); }
  TextFileImage custom_image() const { return TextFileImage::from_bytes(host_bytes(kCustom)); }
  TextFileImage help_image() const { return TextFileImage::from_bytes(host_bytes(kHelp)); }

  // MENU.DAT (and the text files that exist) hold no broken link.
  void expect_valid(bool header_must_match = true) const {
    const FileBytes custom = host_exists(kCustom) ? host_bytes(kCustom) : FileBytes{};
    const FileBytes help = host_exists(kHelp) ? host_bytes(kHelp) : FileBytes{};
    MenuFileCheck check;
    check.custom = host_exists(kCustom) ? &custom : nullptr;
    check.help = host_exists(kHelp) ? &help : nullptr;
    check.header_must_match = header_must_match;
    const auto problems = menu_file_problems(host_bytes(kMenu), check);
    EXPECT_TRUE(problems.empty()) << describe_problems(problems);
  }

  // The open MENU.DAT of the editor (or of a test's own calls).
  kv::DataHandle handle = kv::CLOSED_HANDLE;
};

// One menu in an editor, bound to MENU.DAT through `handle`.
struct MenuEditor {
  explicit MenuEditor(kv::DataHandle& menu_handle, bool description_only = false)
      : handle(menu_handle), description_only(description_only) {
    const size_t per_line = description_only ? 1 : kv::GRID_ITEMS_PER_LINE;
    form.resize(kv::MENU_OPTION_COUNT * per_line);
    for (size_t i = 0; i < kv::MENU_OPTION_COUNT; ++i) {
      grid.rows[i].first_item = static_cast<uint16_t>(i * per_line);
      grid.rows[i].used = 0;
    }
  }

  int load(uint32_t first_page, uint32_t expected_owner) {
    return kv::load_menu(form, grid, first_page, handle, MenuTest::kMenuPath, first, second, description_only,
                         expected_owner);
  }
  int save(uint32_t owner_page, uint16_t owner_number, uint8_t release_pending = 0) {
    return kv::save_menu(MenuTest::kCustomPath, MenuTest::kHelpPath, form, grid, handle, first, second, owner_page,
                         owner_number, release, release_pending);
  }

  // The field of `letter`'s description, as the form shows it.
  kv::BoundField& description_field(char letter) { return form.at(grid.rows.at(letter - 'A').first_item); }
  std::string description(char letter) {
    kv::BoundField& field = description_field(letter);
    if (field.data == nullptr) return "<unbound>";
    return std::string(field.data, strnlen(field.data, field.width));
  }
  // Types a description into the line of `letter` ("" empties it).
  void type(char letter, const std::string& text) {
    kv::BoundField& field = description_field(letter);
    ASSERT_NE(field.data, nullptr) << letter;
    for (size_t i = 0; i < field.width; ++i) field.data[i] = i < text.size() ? text[i] : '\0';
  }
  // The buffer line bound to `letter`.
  kv::MenuLine* line(char letter) { return kv::line_of_description(first, second, description_field(letter).data); }

  kv::DataHandle& handle;
  bool description_only;
  std::vector<kv::BoundField> form;
  kv::OptionGrid grid;
  kv::MenuPage first;
  kv::MenuPage second;
  kv::ReleaseList release;
};

}  // namespace kvtest
