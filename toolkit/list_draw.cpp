/*
 * Turns the state of a scroll list into characters and colours, with positions worked out from the
 * inner rectangle that init_scroll_bar sets, so that call comes first. draw_list_entries then
 * settles cursor_row, first_visible and after_visible, and the row functions find their nodes
 * through those two pointers. A changed list therefore needs a full redraw before a row is
 * highlighted or unmarked. The scroll bar is kept apart: it follows thumb_row and scroll_state,
 * which move_thumb brings up to date.
 */
#include "toolkit/list_draw.h"

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_rows.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

struct Colours {
  int fg;
  int bg;
};

const ColourScheme& scheme() { return config().colours; }

Colours entry_colours() { return {scheme().selection_colour, scheme().greeting_background_colour}; }
Colours area_colours() { return {scheme().greeting_text_colour, scheme().greeting_background_colour}; }
Colours bar_colours() {
  const ColourScheme& c = scheme();
  // On a monochrome screen a bar in the background colour would vanish.
  if (video_state().mono != 0 && c.bar_colour == c.background_colour) {
    return {c.bar_colour, c.bar_text_colour};
  }
  return {c.bar_text_colour, c.bar_colour};
}
Colours scroll_bar_colours() { return {scheme().greeting_background_colour, scheme().greeting_border_colour}; }

bool displayed(const ScrollList& list) { return (list.flags & LIST_NO_DISPLAY) == 0; }

void put_char(int x, int y, Colours c, char ch) { put_string(x, y, c.fg, c.bg, std::string_view(&ch, 1)); }

// The character a tagged node shows in the column before its entry.
char own_tag_char(const ScrollList& list, const TreeNode* node) {
  if ((list.flags & LIST_OWN_TAG_CHARS) != 0 && node != nullptr && (node->flags & NODE_TAGGED) != 0 &&
      node->tag_char != 0) {
    return static_cast<char>(node->tag_char);
  }
  return ' ';
}

int track_rows(const ScrollList& list) { return list.inner_bottom - list.inner_top - 3; }

}  // namespace

void init_scroll_bar(ScrollList& list, int items_back, int top_offset, int bottom_offset) {
  list.inner_top = list.window.top + top_offset;
  list.inner_bottom = list.window.bottom - bottom_offset;
  list.inner_left = list.window.left + 1;
  list.bar_column = list.window.right - 2;
  Form* form = form_context().form;
  if (form != nullptr && items_back >= 1 && items_back <= form->size()) {
    FormItem& item = *form->items[static_cast<size_t>(form->size() - items_back)];
    item.row = list.inner_top;
    item.row2 = list.inner_bottom;
    item.col = item.hit_left = list.inner_left + 1;
    item.col2 = item.hit_right = list.bar_column;
  }
  list.hit = -1;
  // Both edge rows lie outside the entries, hence the one taken off: 5 and 19 leave 13 rows. The
  // cursor starts on the last of them, and draw_list_entries pulls it up when too few entries
  // precede the current one.
  list.visible = list.cursor_row = list.inner_bottom - list.inner_top - 1;
  // With no thumb row yet, the bar is drawn without a thumb and the first move_thumb has no old
  // place to restore.
  list.thumb_row = -1;
  list.scroll_state = 0;
  draw_scroll_bar(list);
  list.tag_char = DEFAULT_TAG_CHAR;
}

// The last entry sits at the bottom of the track, a list of at most d - 2 entries is spread in
// steps, and a longer one is scaled by index over count. The examples below take d = 14, a track
// of 11 rows with offsets 0 to 10.
int thumb_position(const ScrollList& list, int index, int count, int visible) {
  (void)visible;  // the window's own height decides
  const int d = list.inner_bottom - list.inner_top;
  // Below four rows there is no track to place a thumb on.
  if (d < 4) return 0;
  const int track = d - 3;
  int result = 0;
  // Tested first, so a list of a single entry has its thumb at the bottom, not the top.
  if (index + 1 == count) {
    result = d - 4;
  } else if (count <= d - 2) {
    if (count >= 2 && index > 0) {
      // With 8 entries q is 1 and r is 4. Index 3 gives 3 + 12 / 12 = 4; index 2 gives 2 + 0,
      // raised to 3 because the rest, 8, is above 4.
      const int q = track / (count - 1);
      const int r = track % (count - 1);
      result = index * q;
      // Only shorter lists get the correction: 121 / 13 is 9, so with 10 to 12 entries the plain
      // steps stand.
      if (track * track / (d - 1) >= count) {
        result += (index * r) / (d - 2);
        if ((index * r) % (d - 2) > 4) ++result;
      }
    }
  } else if (count >= 2) {
    result = static_cast<int>(static_cast<long>(index) * track / count);
  }
  return std::clamp(result, 0, d - 4);
}

// Asks thumb_position about each entry instead of inverting its formula, so the two agree however
// the rounding falls. With 100 entries on a track of 11 rows, row 5 gives index 54, since 594 /
// 100 is 5 and 605 / 100 is 6.
int index_for_thumb_row(const ScrollList& list, int thumb_row) {
  int best = 0;
  for (int i = 0; i < list.count; ++i) {
    if (thumb_position(list, i, list.count, list.visible) <= thumb_row) best = i;
  }
  return best;
}

void draw_scroll_bar(ScrollList& list) {
  const Colours c = scroll_bar_colours();
  const bool plain = (config().display_options & DISPLAY_OPTION_ARROW) != 0;
  const int x = list.bar_column;
  if (list.inner_bottom - list.inner_top < 2) return;
  put_char(x, list.inner_top + 1, c, plain ? LIST_ARROW_PLAIN : LIST_ARROW_UP);
  for (int y = list.inner_top + 2; y <= list.inner_bottom - 2; ++y) put_char(x, y, c, LIST_TRACK);
  if (list.inner_bottom - 1 > list.inner_top + 1) {
    put_char(x, list.inner_bottom - 1, c, plain ? LIST_ARROW_PLAIN : LIST_ARROW_DOWN);
  }
  if (list.thumb_row >= 0 && list.scroll_state != SCROLL_DRAGGING && track_rows(list) > 0) {
    put_char(x, list.inner_top + 2 + list.thumb_row, c, LIST_THUMB);
  }
}

void move_thumb(ScrollList& list, const InputEvent& event) {
  if (track_rows(list) <= 0) return;
  const Colours c = scroll_bar_colours();
  const int x = list.bar_column;
  int row = 0;
  const bool dragging = list.scroll_state == SCROLL_DRAGGING;
  if (dragging) {
    // visible - 3 is the track's last offset, so a pointer beyond either arrow still gives a row
    // on the track.
    row = std::clamp(event.pointer_row - list.inner_top - 2, 0, std::max(0, list.visible - 3));
  } else {
    row = thumb_position(list, list.current_index, list.count, list.visible);
  }
  // While it is dragged the mouse pointer stands for the thumb.
  if (list.thumb_row >= 0 && (list.thumb_row != row || dragging)) {
    put_char(x, list.inner_top + 2 + list.thumb_row, c, LIST_TRACK);
  }
  list.thumb_row = row;
  if (!dragging) put_char(x, list.inner_top + 2 + row, c, LIST_THUMB);
}

// Works from the low bit up, one piece per level. The highest set bit is the node's own level and
// gets the branch or the closing corner; lower set bits are levels whose line runs on. A mask of
// 11, binary 1011, becomes 101: a line, a blank piece, then the branch or corner.
std::string tree_line_text(const TreeNode& node, int indent, uint16_t list_flags) {
  std::string text;
  if ((list_flags & LIST_NO_TREE_LINES) != 0) return text;
  static constexpr char kBranch[] = {static_cast<char>(195), static_cast<char>(196), static_cast<char>(196),
                                     static_cast<char>(196)};
  static constexpr char kLast[] = {static_cast<char>(192), static_cast<char>(196), static_cast<char>(196),
                                   static_cast<char>(196)};
  static constexpr char kLine[] = {static_cast<char>(179), ' ', ' ', ' '};
  static constexpr char kBlank[] = {' ', ' ', ' ', ' '};
  // The pieces are four characters without a terminator, so the width must not exceed 4.
  const size_t width = static_cast<size_t>(std::clamp(indent, 0, 4));
  // Bit 0 stands for the root, which has no line of its own.
  uint32_t mask = node.continuation_mask >> 1;
  while (mask != 0) {
    const char* piece = kBlank;
    if ((mask & 1) != 0) {
      if (mask == 1) {
        piece = (node.flags & NODE_HAS_SIBLING) != 0 ? kBranch : kLast;
      } else {
        piece = kLine;
      }
    }
    text.append(piece, width);
    mask >>= 1;
  }
  return text;
}

TreeNode* node_on_row(const ScrollList& list, int row) {
  if (row < 1 || row > list.visible) return nullptr;
  TreeNode* node = node_after(list.first_visible, row - 1);
  return node != list.after_visible ? node : nullptr;
}

// Writes the own tag character, the tag column, then tree lines and name as one string. Nothing
// here clears the cells behind a short name, so the row must be blank beforehand, as
// draw_list_entries sees to.
void draw_list_entry(const TreeNode& node, ScrollList& list, int row) {
  if (!displayed(list)) return;
  const int y = list.inner_top + row;
  int x = list.inner_left + 2;
  if ((list.flags & LIST_OWN_TAG_CHARS) != 0) put_char(x - 1, y, area_colours(), own_tag_char(list, &node));
  if ((list.flags & LIST_TAGGING) != 0) {
    const char mark = (node.flags & NODE_TAGGED) != 0 ? static_cast<char>(list.tag_char) : ' ';
    put_char(x, y, area_colours(), mark);
    ++x;
  }
  std::string text = tree_line_text(node, list.indent, list.flags);
  text += node_name_view(node);
  // The entry stays inside the list's area, clear of the scroll bar.
  const int room = list.bar_column - x;
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  const Colours c = entry_colours();
  put_string(x, y, c.fg, c.bg, text);
}

void draw_list_entries(ScrollList& list) {
  settle_current_node(list);
  if (displayed(list)) {
    const Colours c = area_colours();
    if (list.inner_bottom - 1 >= list.inner_top + 1 && list.bar_column - 1 >= list.inner_left + 1) {
      clear_rect(list.inner_top + 1, list.inner_left + 1, list.inner_bottom - 1, list.bar_column - 1, c.fg, c.bg);
    }
  }
  if (list.count > 0 && list.head == nullptr) {
    // A list kept for its scroll bar has rows but no nodes: its window
    // moves over them as over entries.
    list.cursor_row = std::clamp(list.cursor_row, 1, std::max(1, list.visible));
    list.cursor_row = std::min(list.cursor_row, list.current_index + 1);
    list.first_visible = list.after_visible = nullptr;
    return;
  }
  if (list.count == 0 || list.head == nullptr) {
    list.first_visible = list.after_visible = nullptr;
    list.cursor_row = 1;
    if (displayed(list)) {
      const std::string text = list.empty_text.value_or(DEFAULT_EMPTY_TEXT);
      const ColourScheme& s = scheme();
      put_string(list.inner_left + 2, list.inner_top + 1, s.selection_colour, s.background_colour, text);
    }
    return;
  }
  list.cursor_row = std::clamp(list.cursor_row, 1, std::max(1, list.visible));
  // The index that would land on row 1. Current index 2 on row 5 gives -2, so the cursor moves up
  // to row 3 and the window starts at the first entry.
  const int first_index = list.current_index - list.cursor_row + 1;
  if (first_index < 0) list.cursor_row += first_index;
  TreeNode* node = list.current;
  for (int i = 1; i < list.cursor_row && node->previous != nullptr; ++i) node = node->previous;
  list.first_visible = node;
  for (int row = 1; row <= list.visible && node != nullptr; ++row) {
    draw_list_entry(*node, list, row);
    node = node->next;
  }
  list.after_visible = node;
}

void highlight_list_row(ScrollList& list, int row, int on) {
  if (!displayed(list) || row < 1 || row > list.visible) return;
  const TreeNode* node = node_on_row(list, row);
  if (node == nullptr) return;
  const int y = list.inner_top + row;
  // The bar begins behind the tree lines, indent columns for each level of depth.
  const int left = list.inner_left + 2 + list.indent * node->depth;
  const int right = list.bar_column - 2;
  const Colours c = on != 0 ? bar_colours() : entry_colours();
  if (left <= right) set_rect_attribute(y, left, y, right, c.fg, c.bg);
  // At depth 0 the bar begins on the tag column, so taking it off has to give that cell its own
  // colours back.
  if (on == 0 && (list.flags & LIST_TAGGING) != 0) {
    const Colours t = area_colours();
    set_rect_attribute(y, list.inner_left + 2, y, list.inner_left + 2, t.fg, t.bg);
  }
}

void mark_list_row(ScrollList& list, int on) {
  if (!displayed(list)) return;
  const Colours c = area_colours();
  if (on != 0) {
    if (list.cursor_row < 1 || list.cursor_row > list.visible) return;
    list.marker_row = list.cursor_row;
    put_char(list.inner_left + 1, list.inner_top + list.marker_row, c, LIST_ROW_MARKER);
    return;
  }
  if (list.marker_row < 1) return;
  // The marker shares its column with the node's own tag character, which has to come back; a row
  // without a node gets a blank.
  put_char(list.inner_left + 1, list.inner_top + list.marker_row, c,
           own_tag_char(list, node_on_row(list, list.marker_row)));
  list.marker_row = 0;
}

void draw_tag_mark(ScrollList& list, int row, const TreeNode& node) {
  if (!displayed(list) || row < 1 || row > list.visible) return;
  const char mark = (node.flags & NODE_TAGGED) != 0 ? static_cast<char>(list.tag_char) : ' ';
  // draw_list_entry sets this column aside under LIST_TAGGING; without that flag the entry's text
  // starts here.
  put_char(list.inner_left + 2, list.inner_top + row, area_colours(), mark);
}

}  // namespace kv
