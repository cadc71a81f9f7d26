/*
 * Builds the forms of the Program Configuration and colours screens from a record, draws them, and
 * carries typed text back into a record. Each builder appends the key legend first and the fields
 * after it, then stores the field range in the shared form context. Drawing, legend layout and
 * syncing all read that range, so a form has to be built before any of them runs. Labels, fields
 * and text rows are matched by position alone, so an entry added to one list needs its partner at
 * the same place in the others.
 */
#include "setup/config_form.h"

#include <algorithm>
#include <string>

#include "common/components.h"
#include "setup/config_choices.h"
#include "setup/setup_form_parts.h"
#include "toolkit/form_context.h"
#include "toolkit/form_layout.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {

// Where the labels of each screen start.
constexpr int CONFIG_LABEL_COL = 6;
constexpr int COLOURS_LABEL_COL = 5;
constexpr int TITLE_ROW = 2;
// Any character may be typed into the text fields.
constexpr int ANY_CHARACTER = 0x0040;

// Placement of one text field. The length limit is separate from the columns on screen: the field
// on row 8 runs from column 35 to 72 yet takes 60 characters.
struct TextRow {
  int row;
  int col;
  int col2;
  int max_length;
  uint16_t code;
};

// The order has to match the indexes of config_text_field, because the same index picks the row
// here and the record field there.
constexpr TextRow TEXT_ROWS[CONFIG_TEXT_FIELDS] = {
    {5, 22, 72, 60, CODE_MENU_TITLE_1},  {6, 22, 72, 60, CODE_MENU_TITLE_2},
    {7, 29, 72, 44, CODE_MENU_GREETING}, {8, 35, 72, 60, CODE_EXIT_COMMAND},
    {9, 35, 72, 60, CODE_LOG_OFF_COMMAND},
};

// The text of a record field as its text item holds it: up to the NUL, and
// never more than the field's characters (a damaged record may fill the
// terminator's byte too).
std::string text_in(std::span<const char> field) {
  // The search stops before the last byte, so a 61-byte field without a NUL yields 60 characters.
  // An empty span is handled apart because end() - 1 would lie before its start.
  const auto room = field.empty() ? field.end() : field.end() - 1;
  return std::string(field.begin(), std::find(field.begin(), room, '\0'));
}

void add_text_field(Form& form, const TextRow& r, const ConfigRecord& record, int index) {
  const std::string text = text_in(config_text_field(record, index));
  FormItemSetup s;
  s.row = s.row2 = r.row;
  s.col = r.col;
  s.col2 = r.col2;
  // The hit area begins at the label column rather than at the text, so it takes in the label too.
  s.hit_left = CONFIG_LABEL_COL;
  s.hit_right = r.col2 + 1;
  s.return_code = r.code;
  s.data = text;
  s.max_length = r.max_length;
  s.value = ANY_CHARACTER;
  s.flags = ITEM_HIDDEN | ITEM_DISABLED | ITEM_END_MARK_OUTSIDE;
  s.type = ITEM_TYPE_TEXT;
  add_form_item(form, 0, s);
}

// Reduces a masked bit to 0 or 1, since the result is used as an index into the two-entry Off/On
// list; a raw 0100h would be far out of range.
int on_off(uint16_t flags, uint16_t bit) { return (flags & bit) ? 1 : 0; }

// Legend entries come before the fields, and first_legend marks where this screen's own keys begin
// after the standard ones. F3 and F4 are added even when their list is not validated, only hidden
// and disabled, so the item positions are the same either way and F4 directly follows f3_index.
void build_configuration(Form& form, int& first_legend, const ConfigRecord& record, int& f3_index) {
  add_standard_legend(form, 1);
  first_legend = form.size();
  add_form_item(form, 0, legend_entry("F2", "Colors & Display", KEY_F2));
  const uint16_t log_on = record.log_on_flags;
  f3_index = form.size();
  add_form_item(form, 0, legend_entry("F3", "User Name", KEY_F3,
                                      (log_on & LOG_ON_VALIDATE_USERS) ? 0 : ITEM_HIDDEN | ITEM_DISABLED));
  add_form_item(form, 0, legend_entry("F4", "Project ID", KEY_F4,
                                      (log_on & LOG_ON_VALIDATE_PROJECTS) ? 0 : ITEM_HIDDEN | ITEM_DISABLED));
  add_form_item(form, 0, legend_entry("F8", "Passwords", KEY_F8));
  // Home and End have no text and are hidden, but unlike an unavailable F3 or F4 they are not
  // disabled.
  add_form_item(form, 0, legend_entry("", "", KEY_HOME, ITEM_HIDDEN));
  add_form_item(form, 0, legend_entry("", "", KEY_END, ITEM_HIDDEN));

  // The text fields go in first and without gaps, because sync_config_fields finds text i at
  // first_field + i.
  const int first = form.size();
  for (int i = 0; i < CONFIG_TEXT_FIELDS; ++i) add_text_field(form, TEXT_ROWS[i], record, i);
  const int l = CONFIG_LABEL_COL;
  const uint16_t d = record.display_flags;
  add_form_item(form, 0, choice_field(11, 66, 72, l, detection_choices(), detection_choice(record.detection_flags),
                                      CODE_DETECTION));
  add_form_item(form, 0, choice_field(12, 70, 72, l, off_on_choices(), on_off(d, DISPLAY_ERROR_BEEP), CODE_ERROR_BEEP));
  add_form_item(form, 0, choice_field(13, 70, 72, l, delay_choices(),
                                      clamped_choice(record.blanking_time, DELAY_CHOICE_COUNT), CODE_BLANKING_TIME));
  add_form_item(form, 0, choice_field(14, 70, 72, l, delay_choices(),
                                      clamped_choice(record.auto_log_off_time, DELAY_CHOICE_COUNT),
                                      CODE_AUTO_LOG_OFF_TIME));
  add_form_item(form, 0, choice_field(15, 70, 72, l, off_on_choices(), on_off(d, DISPLAY_LOGO), CODE_OPENING_LOGO));
  // The row counter closes the gap when usage tracking is absent: the log-on rules then sit on
  // rows 17 and 18 instead of 18 and 19. The labels given to draw_config_screen have to be made
  // with the same answer.
  int row = 17;
  if (config_form_has_usage_row()) {
    add_form_item(form, 0, choice_field(row++, 70, 72, l, off_on_choices(), on_off(log_on, LOG_ON_USAGE_TRACKING),
                                        CODE_USAGE_TRACKING));
  }
  add_form_item(form, 0, choice_field(row++, 48, 72, l, log_on_choices(), log_on_choice(log_on, USER_NAME_LOG_ON),
                                      CODE_USER_LOG_ON));
  add_form_item(form, 0, choice_field(row, 48, 72, l, log_on_choices(), log_on_choice(log_on, PROJECT_ID_LOG_ON),
                                      CODE_PROJECT_LOG_ON));
  // The range ends at the last item of the form, so anything appended after this point would fall
  // outside the chain and the context.
  chain_fields(form, first, form.size() - 1);
  FormContext& ctx = form_context();
  ctx.first_field = first;
  ctx.last_field = form.size() - 1;
}

// Same sequence as build_configuration: legend, fields, chain, context. The fields follow the
// order of colours_labels.
void build_colours(Form& form, int& first_legend, const ConfigRecord& record) {
  add_standard_legend(form, 1);
  first_legend = form.size();
  add_form_item(form, 0, legend_entry("F8", "Function Key Display", KEY_F8));
  add_form_item(form, 0, legend_entry("", "", KEY_HOME, ITEM_HIDDEN));
  add_form_item(form, 0, legend_entry("", "", KEY_END, ITEM_HIDDEN));

  const int first = form.size();
  const int l = COLOURS_LABEL_COL;
  const ColourScheme& c = record.colours;
  // Local table of the seven colour rows, 6 to 12. A stored colour outside the list is clamped for
  // display only; the record is not changed here, so 200 shows as entry 15.
  const struct {
    int row;
    uint8_t colour;
    uint16_t code;
  } colour_rows[] = {
      {6, c.title_colour, CODE_TITLES_COLOUR},       {7, c.selection_colour, CODE_SELECTIONS_COLOUR},
      {8, c.border_colour, CODE_BORDERS_COLOUR},     {9, c.background_colour, CODE_BACKGROUND_COLOUR},
      {10, c.screen_border_colour, CODE_SCREEN_BORDER_COLOUR}, {11, c.bar_colour, CODE_BAR_COLOUR},
      {12, c.bar_text_colour, CODE_BAR_TEXT_COLOUR},
  };
  for (const auto& r : colour_rows)
    add_form_item(form, 0, choice_field(r.row, 30, 39, l, colour_names(), clamped_choice(r.colour, COLOUR_COUNT), r.code));
  const uint16_t d = record.display_flags;
  add_form_item(form, 0, choice_field(15, 37, 39, l, off_on_choices(), on_off(d, DISPLAY_BORDER), CODE_MENU_BORDER));
  add_form_item(form, 0, choice_field(16, 37, 39, l, off_on_choices(), on_off(d, DISPLAY_GREETING), CODE_GREETING));
  add_form_item(form, 0, choice_field(17, 24, 39, l, selection_mode_choices(), selection_mode(d), CODE_SELECTION_MODE));
  add_form_item(form, 0, choice_field(18, 11, 39, l, time_choices(), clamped_choice(record.time_style, TIME_CHOICE_COUNT),
                                      CODE_TIME_FORMAT));
  // The list is made anew for each build, so its sample dates are those of the day the form is
  // built.
  add_form_item(form, 0, choice_field(19, 11, 39, l, date_format_choices(),
                                      clamped_choice(record.date_style, DATE_CHOICE_COUNT), CODE_DATE_FORMAT));
  chain_fields(form, first, form.size() - 1);
  FormContext& ctx = form_context();
  ctx.first_field = first;
  ctx.last_field = form.size() - 1;
}

}  // namespace

// Returns a view into the record, so writing through it changes the record, and the span must not
// outlive it. Any index outside 0 to 3 falls to the log-off command.
std::span<char> config_text_field(ConfigRecord& record, int index) {
  switch (index) {
    case 0: return record.menu_title_1;
    case 1: return record.menu_title_2;
    case 2: return record.menu_greeting;
    case 3: return record.exit_command;
    default: return record.log_off_command;
  }
}

// The cast only lets both overloads share one switch. Nothing is written, and the result is
// narrowed back to const characters.
std::span<const char> config_text_field(const ConfigRecord& record, int index) {
  return config_text_field(const_cast<ConfigRecord&>(record), index);
}

// One label per field of build_configuration, in the same order. The usage label has to be present
// exactly when that builder adds the usage row, or the labels after it shift by one.
std::vector<std::string_view> config_labels(bool usage_tracking) {
  std::vector<std::string_view> labels{"Menu Title 1",
                                       "Menu Title 2",
                                       "Menu Greeting",
                                       "Execute On 'Exit To DOS'",
                                       "Execute On 'Log Off'",
                                       "Virus Detection",
                                       "Beep On Error",
                                       "Menu Screen Blanking Time (In Minutes)",
                                       "Display Logo, Automatic Log Off Time (In Minutes)",
                                       "Display Opening Logo"};
  if (usage_tracking) labels.push_back("Usage Tracking");
  labels.push_back("User Name Log On Options");
  labels.push_back("Project ID Log On Options");
  return labels;
}

// Twelve labels for the twelve fields of build_colours: seven colours, then border, greeting,
// selection mode, time and date.
std::vector<std::string_view> colours_labels() {
  return {"Titles & Subscripts", "Selections",    "Borders",           "Background",
          "Screen Border",       "Highlight Bar", "Selections In Bar", "Menu Border",
          "Time Of Day Greeting", "Selection Mode", "Time ",           "Date "};
}

bool config_form_has_usage_row() { return (component_flags().first & COMPONENT_USAGE) != 0; }

// Any mode other than CONFIG_FORM_COLOURS builds the configuration form. The colours form has no
// F3 entry and leaves f3_index untouched.
void build_config_form(Form& form, int& first_legend, const ConfigRecord& record, int mode, int& f3_index) {
  if (mode == CONFIG_FORM_COLOURS) {
    build_colours(form, first_legend, record);
  } else {
    build_configuration(form, first_legend, record, f3_index);
  }
}

// Uses first_field from the shared context, so it has to follow the build of the form being shown.
void layout_config_legend(int first_legend) {
  layout_key_legend(0, form_context().first_field, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0,
                    first_legend);
}

void draw_config_screen(std::string_view title, int first_legend, std::span<const std::string_view> labels,
                        ConfigRecord& record, PreviewBox& preview, bool without_preview) {
  draw_screen_frame(title, SCREEN_LAYOUT_PANEL, TITLE_ROW);
  layout_config_legend(first_legend);
  const FormContext& ctx = form_context();
  // The rows use the colours of the global configuration, while the record passed in goes only to
  // the preview. Colours being edited therefore do not alter the form itself.
  const ColourScheme& c = config().colours;
  redraw_form_rows(labels, ctx.first_field, ctx.last_field + 1, ctx.first_field, c.selection_colour,
                   c.background_colour, 0);
  if (!without_preview) {
    // The box is set before drawing because draw_preview receives it. Without a preview the
    // caller's box keeps its old value.
    preview = COLOURS_PREVIEW_BOX;
    draw_preview(record, preview);
  }
}

// Does two jobs. With copy false it changes nothing and returns 1 if the typed texts differ from
// target or target differs from source, else 0. With copy true it fills target and returns 0. Text
// comes from the form items in both cases, never from source.
int sync_config_fields(ConfigRecord& target, const ConfigRecord& source, bool copy) {
  FormContext& ctx = form_context();
  auto text_item = [&](int i) -> FormItem* {
    // Yields null when no form is current; both loops then skip the text fields.
    return ctx.form != nullptr ? get_form_item(*ctx.form, ctx.first_field + i) : nullptr;
  };
  if (!copy) {
    for (int i = 0; i < CONFIG_TEXT_FIELDS; ++i) {
      const FormItem* item = text_item(i);
      if (item != nullptr && item->data.get() != text_in(config_text_field(target, i))) return 1;
    }
    // Reached only when the typed texts match target, so this catches the choices and everything
    // else held in the record.
    return target == source ? 0 : 1;
  }
  // When both names refer to one record, only the typed texts need storing. Otherwise just the
  // settings listed here are taken over; colours and the time and date styles are not among them.
  if (&target != &source) {
    target.display_flags = source.display_flags;
    target.log_on_flags = source.log_on_flags;
    target.detection_flags = source.detection_flags;
    target.blanking_time = source.blanking_time;
    target.auto_log_off_time = source.auto_log_off_time;
    if (target.exit_password != source.exit_password) target.exit_password = source.exit_password;
    if (target.maintenance_password != source.maintenance_password)
      target.maintenance_password = source.maintenance_password;
    if (target.detection_password != source.detection_password)
      target.detection_password = source.detection_password;
  }
  for (int i = 0; i < CONFIG_TEXT_FIELDS; ++i) {
    const FormItem* item = text_item(i);
    if (item == nullptr) continue;
    const std::span<char> field = config_text_field(target, i);
    // Cuts the text one short of the field so that a terminating NUL fits.
    const std::string text = item->data.get().substr(0, field.empty() ? 0 : field.size() - 1);
    // Clearing the whole field first supplies the terminator and removes the old tail. Without it,
    // "Menu" written over "Main Menu" would read "Menu Menu".
    std::fill(field.begin(), field.end(), '\0');
    std::copy(text.begin(), text.end(), field.begin());
  }
  return 0;
}

}  // namespace kv
