/*
 * Draws a miniature menu screen in text mode from a configuration record. `paint_preview` makes
 * one painter for the record and the box and runs its methods in a fixed order, one for each bit
 * set in `parts`. Later parts are written over earlier ones, so a part that refills an area must
 * be followed by the texts standing in it. Colours are read from the record at the moment of
 * painting, so a changed record needs no further setup before a repaint.
 */
#include "setup/display_preview.h"

#include <string_view>

#include "setup/config_choices.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/frames.h"

namespace kv {

namespace {

constexpr int WHITE = 15;
constexpr uint8_t CH_LOWER_HALF = 0xDC;
constexpr uint8_t CH_UPPER_HALF = 0xDF;
constexpr uint8_t CH_FULL_BLOCK = 0xDB;

// One painter per part, with the box's edges and the record's colours at
// hand.
class PreviewPainter {
 public:
  // `c_` refers into the caller's record, so the painter must not outlive it, and what `greeting`
  // stores there is seen by the caller. The box's edges are inclusive.
  PreviewPainter(ConfigRecord& record, const PreviewBox& box)
      : r_(record), c_(record.colours), t_(box.top), b_(box.bottom), l_(box.left), rt_(box.right) {}

  void ring() {
    // The ring borders on the screen around the preview, so the empty half of its half blocks
    // takes the background of the running configuration, not that of the edited record.
    const int bg = config().colours.background_colour;
    const int width = rt_ - l_ + 1;
    put_string(l_, t_, c_.screen_border_colour, bg, std::string(static_cast<size_t>(width), char(CH_LOWER_HALF)));
    put_string(l_, b_, c_.screen_border_colour, bg, std::string(static_cast<size_t>(width), char(CH_UPPER_HALF)));
    for (int row = t_ + 1; row <= b_ - 1; ++row) {
      put_string(l_, row, c_.screen_border_colour, bg, std::string(1, char(CH_FULL_BLOCK)));
      put_string(rt_, row, c_.screen_border_colour, bg, std::string(1, char(CH_FULL_BLOCK)));
    }
  }

  void menu_area() {
    // The fill wipes everything inside the ring: for the box 5, 19, 43, 75 these are rows 6 to 18
    // and columns 44 to 74. The texts and the inner box must be painted again after it.
    fill_rect(l_ + 1, t_ + 1, rt_ - 1, b_ - 1, c_.selection_colour, c_.background_colour, ' ');
    if (border()) draw_frame(l_ + 2, t_ + 1, rt_ - 2, b_ - 1, 'd', 'd', c_.border_colour, c_.background_colour);
  }

  // Without the border the frame is drawn in the background, which wipes
  // the status texts that stood on it.
  void menu_frame() {
    // The top and bottom edges share their rows with the user/project and date/time texts, so
    // those parts have to be asked for together with this one.
    draw_frame(l_ + 2, t_ + 1, rt_ - 2, b_ - 1, 'd', 'd', border() ? c_.border_colour : c_.background_colour,
               c_.background_colour);
  }

  void legend() {
    // The column `center_text` returns is taken as the start of the text, so "Esc" is painted a
    // second time exactly over its own three letters.
    const int col = center_text(b_ - 2, l_, rt_ - 1, "Esc Exit", c_.title_colour, c_.background_colour);
    put_string(col, b_ - 2, contrast(), c_.background_colour, "Esc");
  }

  void title() { center_text(t_ + 2, l_ + 2, rt_ - 2, "Menu Title", c_.title_colour, c_.background_colour); }

  void inner_box() {
    fill_rect(l_ + 4, t_ + 5, rt_ - 4, t_ + 9, c_.selection_colour, c_.greeting_background_colour, ' ');
    inner_frame();
  }

  void inner_frame() {
    draw_frame(l_ + 4, t_ + 5, rt_ - 4, t_ + 9, 'd', 'd', c_.greeting_border_colour, c_.greeting_background_colour);
  }

  void greeting() {
    // This is stored even when the greeting is switched off, so the record's contrast colour
    // follows its background after each run of this part.
    c_.contrast_colour = static_cast<uint8_t>(contrast());
    const int row = t_ + 4;
    if (r_.display_flags & DISPLAY_GREETING) {
      center_text(row, l_ + 2, rt_ - 2, "Good Day...Greeting", contrast(), c_.greeting_background_colour);
    } else {
      // "Greeting" has 8 characters and cannot cover the 19 of "Good Day...Greeting", so the row
      // is cleared first. The other way round the longer text covers the shorter one.
      clear_row_span(l_ + 3, rt_ - 2, row, contrast(), c_.greeting_background_colour);
      center_text(row, l_ + 2, rt_ - 2, "Greeting", contrast(), c_.greeting_background_colour);
    }
    center_text(t_ + 10, l_ + 2, rt_ - 2, PREVIEW_VERSION, WHITE, c_.background_colour);
  }

  void selections() {
    const int sel = c_.selection_colour, bg = c_.background_colour;
    // The modes write texts of different widths over each other. The bar's texts reach to column
    // l_ + 24 and cover those of the other modes, so that case clears nothing. Without the bar,
    // the first row is cleared because the bar began one column further left. The remaining mode
    // writes only columns l_ + 10 to l_ + 22, so it clears all three rows.
    switch (selection_mode(r_.display_flags)) {
      case SELECTION_BAR:
        put_string(l_ + 8, t_ + 6, c_.bar_text_colour, c_.bar_colour, " A)  Text In Bar ");
        put_string(l_ + 9, t_ + 7, sel, bg, "B)  Selection 2 ");
        put_string(l_ + 9, t_ + 8, sel, bg, "C)  Selection 3 ");
        break;
      case SELECTION_NO_BAR:
        clear_row_span(l_ + 5, rt_ - 4, t_ + 6, sel, bg);
        put_string(l_ + 9, t_ + 6, sel, bg, "A)  Selection 1 ");
        put_string(l_ + 9, t_ + 7, sel, bg, "B)  Selection 2 ");
        put_string(l_ + 9, t_ + 8, sel, bg, "C)  Selection 3 ");
        break;
      default:
        for (int row = t_ + 6; row <= t_ + 8; ++row) clear_row_span(l_ + 5, rt_ - 4, row, sel, bg);
        put_string(l_ + 10, t_ + 6, c_.bar_letter_colour, c_.bar_colour, " Text In Bar ");
        put_string(l_ + 10, t_ + 7, sel, bg, " Selection 2 ");
        put_string(l_ + 10, t_ + 8, sel, bg, " Selection 3 ");
        break;
    }
  }

  void date_time() {
    const bool date = (r_.display_flags & DISPLAY_DATE) != 0;
    const bool time = (r_.display_flags & DISPLAY_TIME) != 0;
    const int row = b_ - 1;
    // Both labels stand apart, at columns 49 and 64 for a left edge of 43, while a single one
    // moves to column 56. Labels from an earlier state are not wiped here; the frame has to be
    // redrawn first.
    if (date && time) {
      put_string(l_ + 6, row, contrast(), c_.background_colour, " Date ");
      put_string(l_ + 21, row, contrast(), c_.background_colour, " Time ");
    } else if (date || time) {
      put_string(l_ + 13, row, contrast(), c_.background_colour, date ? " Date " : " Time ");
    }
  }

  void user_project() {
    const bool user = (r_.log_on_flags & LOG_ON_SHOW_USER) != 0;
    const bool project = (r_.log_on_flags & LOG_ON_SHOW_PROJECT) != 0;
    const int row = t_ + 1;
    if (user && project) {
      put_string(l_ + 6, row, contrast(), c_.background_colour, " User ");
      put_string(l_ + 18, row, contrast(), c_.background_colour, " Project ");
    } else if (user || project) {
      center_text(row, l_ + 1, rt_ - 1, user ? " User " : " Project ", contrast(), c_.background_colour);
    }
  }

 private:
  bool border() const { return (r_.display_flags & DISPLAY_BORDER) != 0; }
  // Worked out from the current background rather than read from the stored contrast colour, so
  // parts painted without the greeting are right as well.
  int contrast() const { return preview_contrast_colour(r_); }

  ConfigRecord& r_;
  ColourScheme& c_;
  int t_, b_, l_, rt_;
};

}  // namespace

int preview_contrast_colour(const ConfigRecord& record) {
  return record.colours.background_colour == WHITE ? 0 : WHITE;
}

void paint_preview(ConfigRecord& record, const PreviewBox& box, unsigned parts) {
  PreviewPainter p(record, box);
  // The order of these tests, not the caller, decides what lies on top: fills and frames come
  // before the texts on them. `PREVIEW_ALL` can leave out the two frame-only parts because the
  // menu area and the inner box bring their own frames.
  if (parts & PREVIEW_RING) p.ring();
  if (parts & PREVIEW_MENU_AREA) p.menu_area();
  if (parts & PREVIEW_MENU_FRAME) p.menu_frame();
  if (parts & PREVIEW_LEGEND) p.legend();
  if (parts & PREVIEW_TITLE) p.title();
  if (parts & PREVIEW_INNER_BOX) p.inner_box();
  if (parts & PREVIEW_INNER_FRAME) p.inner_frame();
  if (parts & PREVIEW_GREETING) p.greeting();
  if (parts & PREVIEW_SELECTIONS) p.selections();
  if (parts & PREVIEW_DATE_TIME) p.date_time();
  if (parts & PREVIEW_USER_PROJECT) p.user_project();
}

void draw_preview(ConfigRecord& record, const PreviewBox& box) { paint_preview(record, box, PREVIEW_ALL); }

}  // namespace kv
