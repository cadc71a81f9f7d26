/*
 * Builds the menu screen's form once and then adapts its legend keys to each menu level.
 * build_shell_key_legend must run first, because set_level_keys finds the keys by the return codes
 * given there. set_level_keys then renews the flags and the Esc and F10 texts from the menu depth
 * and the configuration, and lay_out_shell_legend places the result on the screen. The functions
 * share the form itself and the global configuration record, which is read afresh on each call.
 */
#include "shell/shell_key_legend.h"

#include <string>

#include "common/components.h"
#include "common/frame_state.h"
#include "common/level_text.h"
#include "common/menu_path.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {

struct LegendKey {
  uint16_t key;
  const char* label;
  std::string data;
  bool present;
  bool shown;
};

// Maintenance wins when both parts are installed. An empty text makes the builder leave F2 without
// a key.
std::string f2_text() {
  const ComponentFlags& parts = component_flags();
  if (parts.first & COMPONENT_SETUP) return F2_MAINTENANCE;
  if (parts.first & COMPONENT_USAGE) return F2_USAGE;
  return {};
}

// Log Off takes precedence over Logo, which needs the logo part installed as well as its display
// switch on. An empty text leaves F5 without a key.
std::string f5_text() {
  const ConfigRecord& cfg = config();
  if (cfg.log_on_flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID)) return "Log Off";
  if ((component_flags().first & COMPONENT_LOGO) && (cfg.display_flags & DISPLAY_LOGO)) return "Logo";
  return {};
}

void add_key(Form& form, const LegendKey& k) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.type = ITEM_TYPE_BUTTON;
  if (k.present) {
    s.hot_key1 = s.hot_key2 = s.return_code = k.key;
    s.label = k.label;
    s.data = k.data;
  }
  // Drawn by the form engine (a click highlights an entry) as the legend
  // lays it out: a blank before the label, the text in the title colour.
  s.flags = ITEM_TITLE | ITEM_PAD;
  // An absent key is still added, only hidden and disabled, so the items after it keep their fixed
  // indexes.
  if (!k.present || !k.shown) s.flags |= ITEM_HIDDEN | ITEM_DISABLED;
  // The data is the item's own copy, with room for the longest text a level
  // puts there ("Main Menu", "Usage Tracking").
  add_form_item(form, form.size() == 0, s);
  FormItem& item = *get_form_item(form, form.size() - 1);
  item.data = ItemText::owned(k.data, 16);
}

}  // namespace

void build_shell_key_legend(Form& form, int& first, int& end, OptionGrid& letters) {
  // The old items must go first: the new ones are appended, and the fixed indexes hold only when
  // the legend starts at item 0.
  free_form(form);
  const ConfigRecord& cfg = config();
  const uint16_t keys = cfg.function_key_flags;
  const std::string f2 = f2_text();
  const std::string f5 = f5_text();
  const LegendKey legend[SHELL_LEGEND_ITEMS] = {
      {KEY_ALT_H, "", "", true, false},
      {KEY_F1, "F1", "Help", (keys & FKEY_F1_ACTIVE) != 0, true},
      {KEY_F2, "F2", f2, (keys & FKEY_F2_ACTIVE) != 0 && !f2.empty(), true},
      {KEY_F3, "F3", "Info", (keys & FKEY_F3_ACTIVE) != 0, true},
      {KEY_F4, "F4", "Project", (keys & FKEY_F4_ACTIVE) != 0 && (cfg.log_on_flags & LOG_ON_PROJECT_ID) != 0,
       true},
      {KEY_F5, "F5", f5, (keys & FKEY_F5_ACTIVE) != 0 && !f5.empty(), true},
      {KEY_ESC, "Esc", "", true, true},
      {KEY_F10, "F10", "Exit", true, true},
      {KEY_HOME, "", "", true, false},
      {KEY_END, "", "", true, false},
  };
  for (const LegendKey& k : legend) add_key(form, k);

  first = form.size();
  for (int letter = 0; letter < 26; ++letter) {
    FormItemSetup s;
    s.row = s.row2 = UNPLACED;
    s.hot_key1 = static_cast<uint16_t>('a' + letter);
    s.hot_key2 = s.return_code = static_cast<uint16_t>('A' + letter);
    const std::string label{static_cast<char>('A' + letter), ')'};
    s.label = label;
    s.type = ITEM_TYPE_BUTTON;
    s.flags = ITEM_SHARED_DATA;
    add_form_item(form, 0, s);
    // The ten legend items come first, so first is 10: letter C (2) gets item 12, Z gets item 35,
    // and end becomes 36.
    letters.rows[static_cast<size_t>(letter)].first_item = static_cast<uint16_t>(first + letter);
    letters.rows[static_cast<size_t>(letter)].used = 0;
  }
  end = form.size();
}

// The two bits act independently. Show alone gives a visible key that cannot be selected, enable
// alone a hidden key that is not disabled, both give no flags, and neither leaves the key hidden
// and disabled. A main-menu-only key below the main menu returns before either bit is looked at.
void set_key_field_state(KeyFieldState& state, uint16_t show_bit, uint16_t enable_bit, bool main_menu_only) {
  state.flags = ITEM_HIDDEN | ITEM_DISABLED;
  if (main_menu_only && menu_depth() != 0) return;
  const ConfigRecord& cfg = config();
  if (cfg.function_key_flags & show_bit) state.flags = ITEM_DISABLED;
  if ((cfg.function_key_flags & enable_bit) || (cfg.log_on_flags & LOG_ON_ALL_KEYS_SELECTABLE)) {
    state.flags &= static_cast<uint16_t>(~ITEM_DISABLED);
  }
}

void set_level_keys(Form& form, int first_option) {
  const ConfigRecord& cfg = config();
  const int depth = menu_depth();
  for (int i = 0; i < first_option && i < form.size(); ++i) {
    FormItem& item = *get_form_item(form, i);
    // Both bits are cleared because the new state is only ORed in at the end of the loop. Without
    // this, Esc, hidden at the main menu, would stay hidden in every sub-menu.
    item.flags &= static_cast<uint16_t>(~(ITEM_HIDDEN | ITEM_DISABLED));
    KeyFieldState state;
    switch (item.return_code) {
      case KEY_F1: set_key_field_state(state, FKEY_F1_SHOWN, FKEY_F1_ACTIVE, false); break;
      case KEY_F2: set_key_field_state(state, FKEY_F2_SHOWN, FKEY_F2_ACTIVE, true); break;
      case KEY_F3: set_key_field_state(state, FKEY_F3_SHOWN, FKEY_F3_ACTIVE, true); break;
      case KEY_F4: set_key_field_state(state, FKEY_F4_SHOWN, FKEY_F4_ACTIVE, true); break;
      case KEY_F5: set_key_field_state(state, FKEY_F5_SHOWN, FKEY_F5_ACTIVE, true); break;
      case KEY_ESC:
        if (depth == 0) {
          state.flags = ITEM_HIDDEN | ITEM_DISABLED;
        } else {
          std::string text = "2nd Level";
          // Only the three characters of the ordinal are replaced; the rest of the text, " Level",
          // stays.
          text.replace(0, 3, format_level_text(depth).substr(0, 3));
          item.data.set(text);
        }
        break;
      case KEY_F10:
        if (depth == 0) {
          set_key_field_state(state, FKEY_F10_SHOWN, FKEY_F10_ACTIVE, false);
          item.data.set("Exit");
          // The switch that makes all keys selectable may have cleared the disabled bit, so it is
          // set again here: at the main menu F10 obeys its own enable bit alone. Below the main
          // menu the state stays 0, and F10 is shown and selectable whatever the configuration
          // says.
          if ((cfg.function_key_flags & FKEY_F10_ACTIVE) == 0) state.flags |= ITEM_DISABLED;
        } else {
          item.data.set("Main Menu");
        }
        break;
      default:
        // Alt-H, Home and End work by their hot keys without being shown;
        // a key left out of this configuration does nothing.
        state.flags = item.return_code != 0 ? ITEM_HIDDEN : static_cast<uint16_t>(ITEM_HIDDEN | ITEM_DISABLED);
        break;
    }
    item.flags |= state.flags;
  }
}

// A result of 0 from the first layout means that the legend fits. The return code is tested
// because an F2 left out of the configuration keeps its item but has no key. Once shortened, the
// text stays so until the form is built again, since set_level_keys rewrites only the Esc and F10
// texts.
void lay_out_shell_legend(Form& form, int first_option) {
  if (layout_key_legend(0, first_option, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, 0) == 0) return;
  FormItem* f2 = get_form_item(form, SHELL_ITEM_F2);
  if (f2 != nullptr && f2->return_code == KEY_F2) f2->data.set(F2_SHORT);
  layout_key_legend(0, first_option, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0, 0);
}

}  // namespace kv
