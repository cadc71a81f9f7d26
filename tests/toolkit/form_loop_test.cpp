/*
 * Drives run_form with scripted keys and mouse events and checks what a caller sees: the returned
 * code, the item left current and the number of beeps. A test adds its items, queues the input it
 * needs and then calls run(), which works through the queue until something ends the form. Links
 * between items count from 1, with 0 for no neighbour, while final_item and the starting item
 * count from 0. The fixtures further down add fixed sets of items for hot keys, the mouse, clicks
 * outside and choices, and their tests rely on the order of adding.
 */
#include "toolkit/form_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "form_fixture.h"
#include "support/key_names.h"
#include "toolkit/form_context.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::FormTest;
using kvtest::key_name;

// The high byte is the scan code and the low byte the character: 0x1C0D is Enter with character
// 13, while the arrows have 0 there.
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;
constexpr uint16_t TAB = 0x0F09, SHIFT_TAB = 0x0F00, ENTER = 0x1C0D, ESC = 0x011B;
constexpr uint16_t HOME = 0x4700, PGUP = 0x4900;
constexpr uint16_t SPACE = 0x3920;

struct ArrowCase {
  uint16_t word;
  uint16_t code;
};

const ArrowCase ARROWS[] = {
    {UP, kv::KEY_UP},   {DOWN, kv::KEY_DOWN}, {LEFT, kv::KEY_LEFT},
    {RIGHT, kv::KEY_RIGHT}, {TAB, kv::KEY_TAB}, {SHIFT_TAB, kv::KEY_SHIFT_TAB},
};

// A lone item without links is the form's edge in every direction: the
// caller gets the key (to scroll or leave).
TEST_F(FormTest, ArrowsAreHandedToTheCallerWhenLinksAreZero) {
  add(button(10, 5, "Only", 1));
  for (const auto& c : ARROWS) {
    // One key for each run is enough, since a move over the edge ends the form at once.
    keys_later({c.word});
    EXPECT_EQ(run(), c.code) << key_name(c.word);
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FormTest, LinksToTheItemItselfBeepAndKeepTheKey) {
  auto setup = button(10, 5, "Only", 27, kv::KEY_ESC);
  // Link 1 is this item itself, so a move is refused with a beep and the loop goes on. The six
  // moves give six beeps; Esc, the item's hot key, then returns 27.
  setup.link_up = setup.link_down = setup.link_left = setup.link_right = 1;
  add(setup);
  keys_later({UP, DOWN, LEFT, RIGHT, TAB, SHIFT_TAB, ESC});
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(beeps(), 6);
}

TEST_F(FormTest, MovesFollowLinksPastHiddenAndDisabledItems) {
  auto a = button(2, 5, "A", 1);
  a.link_right = 2;
  auto hidden = button(10, 5, "Hidden", 2);
  hidden.flags |= kv::ITEM_HIDDEN;
  hidden.link_right = 3;
  auto disabled = button(20, 5, "Off", 3);
  disabled.flags |= kv::ITEM_DISABLED;
  disabled.link_right = 4;
  auto d = button(30, 5, "D", 4);
  d.link_left = 1;
  add(a);
  add(hidden);
  add(disabled);
  add(d);
  // The first Right goes from item 1 to 2, which is hidden, on to 3, which is disabled, and stops
  // at 4, index 3. The skipped items' own link_right values lead the way, so they must be set too.
  keys_later({RIGHT, RIGHT});
  EXPECT_EQ(run(), kv::KEY_RIGHT) << "the second Right meets the edge";
  EXPECT_EQ(final_item, 3);
  EXPECT_EQ(attribute(31, 5), kvtest::attr(kvtest::colour::BAR_TEXT, kvtest::colour::BAR));
  EXPECT_EQ(attribute(3, 5), kvtest::attr(kvtest::colour::SELECTION, kvtest::colour::BACKGROUND))
      << "the item left is drawn normally again";
}

struct BadLinkCase {
  const char* name;
  int link_of_first;
  int link_of_second;
  int beeps;
};

// Links that lead nowhere are the form's edge: the key goes to the caller.
// A circle through skipped items also beeps.
TEST_F(FormTest, BadLinksAndCirclesOfSkippedItemsAreTheEdge) {
  // With three items, link 9 leads past the end without a beep. In the second case the move goes
  // 2, 3, 2 through hidden items, and in the third 2 links to 2; the loop has to notice that it
  // comes round instead of searching for ever.
  const BadLinkCase cases[] = {
      {"past the last item", 9, 0, 0},
      {"circle of hidden items", 2, 3, 1},
      {"hidden item linking to itself", 2, 2, 1},
  };
  for (const auto& c : cases) {
    kv::free_form(form);
    auto a = button(2, 5, "A", 1);
    a.link_right = c.link_of_first;
    auto b = button(10, 5, "B", 2);
    b.flags |= kv::ITEM_HIDDEN;
    b.link_right = c.link_of_second;
    auto h = button(20, 5, "C", 3);
    h.flags |= kv::ITEM_HIDDEN;
    h.link_right = 2;
    add(a);
    add(b);
    add(h);
    // The count runs on through the whole test, so each case is measured by its difference.
    const int before = beeps();
    keys_later({RIGHT});
    EXPECT_EQ(run(), kv::KEY_RIGHT) << c.name;
    EXPECT_EQ(final_item, 0) << c.name;
    EXPECT_EQ(beeps() - before, c.beeps) << c.name;
  }
}

TEST_F(FormTest, CurrentItemOutOfRangeIsClamped) {
  add(button(2, 5, "A", 1));
  add(button(10, 5, "B", 2));
  keys_later({ENTER});
  // The second argument is the starting index. With two items 7 becomes 1, the last, and -3
  // becomes 0, the first, so Enter returns 2 and then 1.
  EXPECT_EQ(run(0, 7), 2);
  keys_later({ENTER});
  EXPECT_EQ(run(0, -3), 1);
}

TEST_F(FormTest, EmptyFormReturnsTheFirstKey) {
  // The click finds no item and does not end the form; the key 300 ms later does.
  click_at(5, 5, 100);
  console->key(0x1E61, in_ms(400));
  EXPECT_EQ(run(), 'a');
}

TEST_F(FormTest, EnterOnAButtonReturnsItsCodeWithThePointerOnIt) {
  add(button(12, 7, "Go", 0x4444));
  keys_later({ENTER});
  EXPECT_EQ(run(), 0x4444);
  EXPECT_EQ(e.pointer_row, 7);
  EXPECT_EQ(e.pointer_col, 12);
  // The result is the button's code, so raw_key is where the caller can still see that Enter was
  // the cause.
  EXPECT_EQ(e.raw_key, kv::KEY_ENTER);
}

TEST_F(FormTest, WithoutNavigationArrowsTabAndEnterOnlyBeep) {
  auto go = button(12, 7, "Go", 0x4444, 'g');
  go.link_right = 2;
  add(go);
  add(button(20, 7, "Next", 2));
  // Right, Tab and Enter beep once each although item 1 has a right neighbour. The last word is
  // 'g', the hot key, which still works without navigation and ends the run.
  keys_later({RIGHT, TAB, ENTER, 0x2267});
  EXPECT_EQ(run(kv::FORM_NO_NAVIGATION), 0x4444);
  EXPECT_EQ(beeps(), 3);
  EXPECT_EQ(final_item, 0);
}

struct EnterCase {
  const char* name;
  int options;
  uint16_t result;
};

// Enter that ends a text field moves on (right, or down with
// FORM_ENTER_DOWN) unless the screen asks for the raw keys; with no
// neighbour the move is handed up.
TEST_F(FormTest, EnterInATextFieldMovesOrIsReturnedRaw) {
  // Raw keys win over FORM_ENTER_DOWN: with both set, Enter comes back as it is and not as a move.
  // FORM_EVERY_EVENT has the same effect on Enter.
  const EnterCase cases[] = {
      {"no options", 0, kv::KEY_RIGHT},
      {"FORM_ENTER_DOWN", kv::FORM_ENTER_DOWN, kv::KEY_DOWN},
      {"FORM_RAW_FIELD_KEYS", kv::FORM_RAW_FIELD_KEYS, kv::KEY_ENTER},
      {"raw keys and Enter down", kv::FORM_RAW_FIELD_KEYS | kv::FORM_ENTER_DOWN, kv::KEY_ENTER},
      {"FORM_EVERY_EVENT", kv::FORM_EVERY_EVENT, kv::KEY_ENTER},
  };
  add(text_field(10, 5, 8, "abc"));
  for (const auto& c : cases) {
    keys_later({ENTER});
    EXPECT_EQ(run(c.options), c.result) << c.name;
  }
}

TEST_F(FormTest, EnterInATextFieldGoesToTheNeighbourWhichThenWaits) {
  auto field = text_field(10, 5, 8, "abc");
  field.link_right = 2;
  add(field);
  add(button(10, 7, "Quit", 27, kv::KEY_ESC));
  // Enter becomes a move to the right and brings the highlight to the button; the form then keeps
  // running there until Esc, the button's hot key.
  keys_later({ENTER, ESC});
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(final_item, 1);
}

// Sets up shared and blocked hot keys: 'A' belongs to indices 0 and 1, 'C' to the disabled index 3
// and the enabled index 5, and 'D' to the hidden index 4. The tests carry the position from one
// run to the next in current, which press passes on as the starting item.
class HotKeyTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    add(button(2, 5, "Alpha", 1, 'A'));
    add(button(12, 5, "Apple", 2, 'A'));
    add(button(22, 5, "Bravo", 3, 'B'));
    auto off = button(32, 5, "Off", 4, 'C');
    off.flags |= kv::ITEM_DISABLED;
    add(off);
    auto hidden = button(42, 5, "Hidden", 5, 'D');
    hidden.flags |= kv::ITEM_HIDDEN;
    add(hidden);
    add(button(52, 5, "Off too", 6, 'C'));
  }
  uint16_t press(uint16_t word, int options) {
    keys_later({word});
    return run(options, current);
  }
  int current = 0;
};

TEST_F(HotKeyTest, FirstItemWithTheKeyWins) {
  // The search starts at the top of the form and not at the current item, so 'A' pressed on Bravo
  // finds Alpha.
  current = 2;
  EXPECT_EQ(press(0x1E41, 0), 1);
  EXPECT_EQ(final_item, 0) << "the highlight moved to it";
  current = final_item;
  EXPECT_EQ(press(0x1E41, 0), 1) << "again the first";
}

TEST_F(HotKeyTest, CyclingStepsThroughTheItemsSharingTheKeyAndWraps) {
  // From index 0 the next 'A' is Apple with code 2; from there the search wraps round to Alpha
  // with code 1. This works only because current follows final_item after every press.
  const uint16_t expected[] = {2, 1, 2, 1};
  for (uint16_t code : expected) {
    EXPECT_EQ(press(0x1E41, kv::FORM_HOT_KEY_CYCLE), code);
    current = final_item;
  }
}

TEST_F(HotKeyTest, DisabledItemsArePassedOverButHiddenOnesAnswer) {
  EXPECT_EQ(press(0x2E43, 0), 6) << "the disabled 'C' is skipped for the next";
  EXPECT_EQ(press(0x2044, 0), 5) << "a hidden item keeps its hot key";
  EXPECT_EQ(beeps(), 0);
}

TEST_F(HotKeyTest, UnknownKeysBeepAndAreDropped) {
  // The words are x, Backspace and 'B'. The first two match no hot key and the run goes on, so it
  // is 'B' that returns 3.
  keys_later({0x2D78, 0x0E08, 0x3042});
  EXPECT_EQ(run(), 3);
  EXPECT_EQ(beeps(), 2) << "x and Backspace";
}

TEST_F(FormTest, HomeAndPgUpBeepAgainstALinkToItself) {
  auto only = button(10, 5, "Only", 27, kv::KEY_ESC);
  only.link_up = 1;
  add(only);
  // Home first tries the link upwards, which leads back to the item and beeps, and is then looked
  // up as a hot key, which beeps again. With FORM_NO_PAGE_BEEP the first of the two is left out
  // for PgUp.
  keys_later({HOME, ESC});
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(beeps(), 2) << "the link beep, then no hot key";
  keys_later({PGUP, ESC});
  EXPECT_EQ(run(kv::FORM_NO_PAGE_BEEP), 27);
  EXPECT_EQ(beeps(), 3) << "only the missing hot key";
}

TEST_F(FormTest, EveryEventReturnsAnyCodeAtOnce) {
  add(button(10, 5, "Only", 1));
  keys_later({0x2D78});
  // The same x that beeps as an unknown hot key without options is handed to the caller here.
  EXPECT_EQ(run(kv::FORM_EVERY_EVENT), 'x');
  EXPECT_EQ(beeps(), 0);
}

TEST_F(FormTest, AcceptAndTheIdleTimeOutAreReturnedAtOnce) {
  console->close_when_empty = false;  // nobody types, but input stays open
  add(button(10, 5, "Only", 1, 0));
  e.code = kv::KEY_ACCEPT;
  kv::init_input_event(e, 1);
  e.code = kv::KEY_ACCEPT;
  // FORM_START_WITH_EVENT makes the loop begin with the event already in e, so KEY_ACCEPT comes
  // back without any input.
  EXPECT_EQ(kv::run_form(form, final_item, kv::FORM_START_WITH_EVENT, {}, e), kv::KEY_ACCEPT);

  int polls = 0;
  // The hook stands in for the idle timer: four polls pass quietly, then the fifth fills in the
  // code and sets ready, which marks the event as there to be taken.
  kv::input_state().idle_hook = [&](kv::InputEvent& ev) {
    if (++polls == 5) {
      ev.code = kv::KEY_IDLE_TIMEOUT;
      ev.ready = 1;
    }
  };
  EXPECT_EQ(kv::run_form(form, final_item, 0, {}, e), kv::KEY_IDLE_TIMEOUT);
}

TEST_F(FormTest, ActionItemIsActivatedAsSoonAsItIsCurrent) {
  // No input is queued, so the run can only end because the item acts on its own.
  add(button(10, 5, "Disk", 0x3F00, 0, kv::ITEM_TYPE_ACTION));
  EXPECT_EQ(run(), 0x3F00);
}

// Puts items that answer the mouse differently on one form: plain buttons at indices 0 and 1, a
// box button at 2, a text field at 3, an area at 4 and Quit on Esc at 5. A caption of three
// letters makes a button five columns wide.
class MouseFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    add(button(10, 5, "One", 1));                                  // columns 10..14
    add(button(20, 5, "Two", 2));                                  // columns 20..24
    add(button(30, 5, "Box", 3, 0, kv::ITEM_TYPE_BOX_BUTTON));     // columns 30..34
    add(text_field(40, 5, 8, "text"));                             // columns 40..47
    auto area = button(0, 10, "", 77, 0, kv::ITEM_TYPE_AREA);
    area.col2 = area.hit_right = 79;
    area.row2 = 12;
    // Hidden items are skipped by moves, but a click inside the rectangle still reaches this one.
    area.flags = kv::ITEM_HIDDEN | kv::ITEM_NO_BAR;
    add(area);
    add(button(60, 20, "Quit", 27, kv::KEY_ESC));
  }
};

TEST_F(MouseFormTest, SingleClickOnAButtonOnlyHighlightsIt) {
  click_at(21, 5, 100);
  console->key(ESC, in_ms(600));
  EXPECT_EQ(run(), 27);
  // Esc moves the highlight on to Quit, so the clicked button is found in previous_item.
  EXPECT_EQ(e.previous_item, 1) << "the clicked button was current when Esc came";
}

TEST_F(MouseFormTest, DoubleClickOnAButtonActivatesIt) {
  double_click_at(21, 5, 100);
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(final_item, 1);
  EXPECT_EQ(e.left_clicks, 0) << "the activation starts a new count";
  EXPECT_EQ(attribute(21, 5), kvtest::attr(kvtest::colour::BAR_TEXT, kvtest::colour::BAR));
}

TEST_F(MouseFormTest, ClicksOnTwoButtonsAreNoDoubleClick) {
  // The clicks are 200 ms apart but on different buttons. If the count ran on from one item to the
  // next, the run would end with 2 instead of waiting for Esc.
  click_at(11, 5, 100);
  click_at(21, 5, 300);
  console->key(ESC, in_ms(800));
  EXPECT_EQ(run(), 27);
}

TEST_F(MouseFormTest, SingleClickOnABoxButtonActivatesIt) {
  click_at(31, 5, 100);
  EXPECT_EQ(run(), 3);
  EXPECT_EQ(final_item, 2);
}

// The loop waiting on a button hands control back with code 0 and the
// clicked field current, so the caller runs the form again in the field.
TEST_F(MouseFormTest, ClickOnATextFieldReturnsZeroWithTheFieldCurrent) {
  click_at(42, 5, 100);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(final_item, 3);
}

// A text field with a code of its own is activated by a double click, as
// a button is: the first click brings the highlight, the second ends the
// edit and a field that notifies hands its code up. A field without a code
// goes on editing, the clicks placing its cursor.
TEST_F(MouseFormTest, DoubleClickOnATextFieldWithACodeActivatesIt) {
  struct Case {
    const char* name;
    uint16_t code;
    uint16_t second_run;
  };
  // With the code 0x1234 the first run ends on the first click and the second run, started in the
  // field, ends on the second click. With code 0 that second click only places the cursor, and Esc
  // ends the run on Quit, index 5.
  for (const Case& c : {Case{"a field with a code", 0x1234, 0x1234}, Case{"a field without", 0, 27}}) {
    item(3).return_code = c.code;
    item(3).flags |= kv::ITEM_NOTIFY;
    double_click_at(42, 5, 100);
    EXPECT_EQ(run(), 0) << c.name << ": the first click makes the field current";
    EXPECT_EQ(final_item, 3) << c.name;
    if (c.code == 0) console->key(ESC, in_ms(900));
    EXPECT_EQ(run(0, 3), c.second_run) << c.name;
    EXPECT_EQ(final_item, c.code == 0 ? 5 : 3) << c.name;
    EXPECT_EQ(item(3).data.get(), "text") << c.name;
  }
}

TEST_F(MouseFormTest, ClickInAnAreaEndsWithZero) {
  click_at(40, 11, 100);
  // The area's own code 77 is not returned; the caller learns from final_item which item was hit.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(final_item, 4);
}

// An item that a screen gives the code FD00h (KVSETUP uses F500h..FF00h as
// plain item codes) is never activated by a click that hit nothing; the
// click-outside code itself is only handed up under raw keys or every
// event.
class ClickOutsideTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    add(text_field(10, 5, 8, "text"));
    // The hot key equals the code of a click on nothing, so 0x5555 would come back if that code
    // were ever looked up among the hot keys.
    add(button(30, 5, "FD00", 0x5555, kv::KEY_MOUSE_OUTSIDE));
    add(button(40, 5, "Quit", 27, kv::KEY_ESC));
  }
};

struct OutsideCase {
  const char* name;
  int options;
  uint16_t result;
};

TEST_F(ClickOutsideTest, ClickOnNothingAfterAFieldIsReturnedOnlyUnderRawKeysOrEveryEvent) {
  const OutsideCase cases[] = {
      {"no options: dropped, Esc ends", 0, 27},
      {"FORM_RAW_FIELD_KEYS", kv::FORM_RAW_FIELD_KEYS, kv::KEY_MOUSE_OUTSIDE},
      {"FORM_EVERY_EVENT", kv::FORM_EVERY_EVENT, kv::KEY_MOUSE_OUTSIDE},
  };
  for (const auto& c : cases) {
    click_at(60, 15, 100);
    console->key(ESC, in_ms(600));
    const uint16_t result = run(c.options);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(final_item, c.result == 27 ? 2 : 0) << c.name;
    // When the click itself ended the run, the Esc of 600 ms is still waiting and would end the
    // next case too early.
    if (result == kv::KEY_MOUSE_OUTSIDE) {
      // What is left of the script goes before the next case.
      keys_later({});
      while (console->pending() > 0) kv::poll_input(e);
      machine->flush_keys();
    }
  }
}

TEST_F(ClickOutsideTest, FieldThatNotifiesGetsControlBackWithZero) {
  // A field with ITEM_NOTIFY ends its edit on such a click even without options. The caller gets 0
  // and reads from e.ready whether the text changed.
  item(0).flags |= kv::ITEM_NOTIFY;
  click_at(60, 15, 100);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(final_item, 0);
  EXPECT_EQ(e.ready, 0) << "the text did not change";
}

TEST_F(FormTest, TextFieldThatNotifiesReturnsTheMoveWhenItsTextChanged) {
  auto field = text_field(10, 5, 8, "");
  field.flags |= kv::ITEM_NOTIFY;
  field.link_right = 2;
  add(field);
  add(button(30, 5, "Next", 2));
  keys_later({0x2D78, ENTER});
  EXPECT_EQ(run(), kv::KEY_RIGHT);
  EXPECT_EQ(final_item, 1) << "the move was made first";
  EXPECT_EQ(e.ready, 1) << "the text changed";
  EXPECT_EQ(item(0).data.get(), "x");
  // For a text field choice_last serves as the mark that the last edit changed the text.
  EXPECT_EQ(item(0).choice_last, 1);
}

struct TrimCase {
  const char* name;
  std::string text;
  std::string stored;
  int changed;
};

// The editor starts with a single blank as it is; afterwards even that is
// trimmed, and a field whose text the trimming changed counts as changed.
TEST_F(FormTest, FieldTextIsTrimmedAroundTheEditor) {
  // "AB  " loses its blanks before the edit begins, so it comes out as it went in and counts as
  // unchanged. The single blank goes into the editor whole and is trimmed afterwards to nothing,
  // which counts as a change.
  const TrimCase cases[] = {
      {"single blank", " ", "", 1},
      {"two letters, two blanks", "AB  ", "AB", 0},
      {"no blanks", "AB", "AB", 0},
  };
  for (const auto& c : cases) {
    kv::free_form(form);
    add(text_field(10, 5, 8, c.text));
    keys_later({ENTER});
    EXPECT_EQ(run(kv::FORM_RAW_FIELD_KEYS), kv::KEY_ENTER) << c.name;
    EXPECT_EQ(item(0).data.get(), c.stored) << c.name;
    EXPECT_EQ(item(0).choice_last, c.changed) << c.name;
  }
}

struct RecordWithField {
  std::array<char, 6> name{};
  char after = '#';
};

// A field bound to a record's fixed-width text gets exactly its bytes back:
// no terminator when it is full, NULs after a shorter text, nothing beyond.
TEST_F(FormTest, FieldBoundToARecordFieldWritesExactlyItsBytes) {
  RecordWithField record;
  record.name = {'A', 'B', 'C', 'D', 'E', 'F'};
  auto field = text_field(10, 5, 6, "");
  field.flags |= kv::ITEM_SHARED_DATA;
  add(field);
  EXPECT_FALSE(item(0).data.has_data()) << "shared data is the caller's to bind";
  // The binding has to follow the add, because an item with ITEM_SHARED_DATA starts without data.
  item(0).data = kv::ItemText::bound(record.name);

  keys_later({0x0E08, 0x2D58, ENTER});  // Backspace, X
  EXPECT_EQ(run(kv::FORM_RAW_FIELD_KEYS), kv::KEY_ENTER);
  EXPECT_EQ(std::string(record.name.data(), 6), "ABCDEX");
  EXPECT_EQ(record.after, '#');

  // Three Backspaces turn ABCDEX into ABC, and the three bytes set free must become NUL and not
  // keep their old letters.
  keys_later({0x0E08, 0x0E08, 0x0E08, ENTER});
  EXPECT_EQ(run(kv::FORM_RAW_FIELD_KEYS), kv::KEY_ENTER);
  EXPECT_EQ(std::string(record.name.data(), 6), std::string("ABC\0\0\0", 6));
  EXPECT_EQ(record.after, '#');
}

// The editor refuses a field without a length; the loop then waits on it
// as on a button instead of entering it again and again.
TEST_F(FormTest, FieldTheEditorRefusesWaitsLikeAButton) {
  add(text_field(10, 5, 0, "caption"));
  keys_later({ENTER});
  // Enter still counts as the end of a text field here, so with no neighbour it comes back as a
  // move to the right.
  EXPECT_EQ(run(), kv::KEY_RIGHT);
}

TEST_F(FormTest, AutoEnterTurnsAFullFieldIntoEnter) {
  add(text_field(10, 5, 2, ""));
  // No Enter is typed: the second letter fills the length of 2 and brings it about. The raw option
  // keeps it from being turned into a move.
  keys_later({0x1E61, 0x3062});
  EXPECT_EQ(run(kv::FORM_AUTO_ENTER | kv::FORM_RAW_FIELD_KEYS), kv::KEY_ENTER);
  EXPECT_EQ(item(0).data.get(), "ab");
}

class ChoiceFormTest : public FormTest {
 protected:
  // Makes a choice of three entries, eight columns wide, that starts at value 0, "Red";
  // choice_last is the index of the last entry. The return code decides whether a change of value
  // ends the form or the edit goes on.
  kv::FormItemSetup choice(uint16_t return_code) {
    kv::FormItemSetup s;
    s.row = s.row2 = 8;
    s.col = s.hit_left = 20;
    s.col2 = s.hit_right = 27;
    s.return_code = return_code;
    s.choices = {"Red", "Green", "Blue"};
    s.choice_last = 2;
    s.type = kv::ITEM_TYPE_CHOICE;
    return s;
  }
};

TEST_F(ChoiceFormTest, ChoiceWithAReturnCodeReturnsItAsSoonAsTheValueChanges) {
  add(choice(0x7777));
  keys_later({RIGHT});
  EXPECT_EQ(run(), 0x7777);
  EXPECT_EQ(item(0).value, 1);
  // The shorter entry is padded with blanks to the field's eight columns, so nothing of a longer
  // one stays behind.
  EXPECT_EQ(row_text(8, 20, 8), "Green   ");
}

TEST_F(ChoiceFormTest, LeftAndRightStepTheChoiceAndTheFieldGoesOn) {
  add(choice(0));
  // The value goes 0, 1, 2 and wraps to 0; Left then wraps back to 2, and Enter leaves it there.
  keys_later({RIGHT, RIGHT, RIGHT, LEFT, ENTER});
  EXPECT_EQ(run(), kv::KEY_RIGHT) << "Enter moves on; there is no neighbour";
  EXPECT_EQ(item(0).value, 2);
}

TEST_F(ChoiceFormTest, AChoiceWhoseRightMovesOnGoesToItsNeighbourAndStillStepsWithLeftAndSpace) {
  kv::FormItemSetup s = choice(0);
  s.flags = kv::ITEM_RIGHT_MOVES_ON;
  add(s);
  // Left wraps from 0 to 2, and Space steps forward to 0 and then 1. Right does not step a choice
  // with this flag, so the value stays 1.
  keys_later({LEFT, SPACE, SPACE, RIGHT});
  EXPECT_EQ(run(), kv::KEY_RIGHT) << "Right moves on; there is no neighbour";
  EXPECT_EQ(item(0).value, 1) << "Left to Blue, Space twice to Green; Right changes nothing";
}

TEST_F(ChoiceFormTest, RightButtonStepsTheChoiceOnlyWhileItIsEdited) {
  add(choice(0x7777));
  // The pointer has to be on the field, columns 20 to 27 of row 8, before the right button, number
  // 1, goes down.
  console->mouse_move_cell(22, 8, in_ms(100));
  console->mouse_button(1, true, in_ms(100));
  console->mouse_button(1, false, in_ms(150));
  EXPECT_EQ(run(), 0x7777);
  EXPECT_EQ(item(0).value, 1);
  EXPECT_NE(e.flags & kv::INPUT_RIGHT_OFF, 0) << "off again afterwards";
}

}  // namespace
