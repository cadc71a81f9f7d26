/*
 * Checks how a form's item list is built, emptied and swapped out, and how the text and choice
 * bindings in an item keep to their room. The form tests add items, then look both at the stored
 * item and at form_context(), the shared state that names the current form and its highlighted
 * item. That state can outlast a form, so freed, destroyed and nested forms are covered too. The
 * binding tests use memory owned by the test, so that it can be read without the binding.
 */
#include "toolkit/form_item.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "form_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/item_data.h"
#include "toolkit/out_of_memory.h"

namespace {

using kvtest::FormTest;

TEST_F(FormTest, AddedItemKeepsItsOwnCopies) {
  std::string caption = "Save";
  kv::FormItemSetup setup = button(10, 5, caption, 3);
  setup.label = "F2 and more";
  // A second argument of 1 starts the form again and 0 appends; the result is the new item count,
  // here 1 and later 2.
  EXPECT_EQ(kv::add_form_item(form, 1, setup), 1);
  caption = "Lost";
  EXPECT_EQ(item(0).data.get(), "Save");
  EXPECT_EQ(item(0).label, "F2 an") << "at most five characters";
  EXPECT_EQ(item(0).hint, -1) << "a hint of 0 is none";
  EXPECT_EQ(item(0).mnemonic, -1);
  EXPECT_EQ(kv::form_context().form, &form);
  EXPECT_EQ(kv::add_form_item(form, 0, button(20, 5, "Next", 4)), 2);
  // Indices count from 0, so with two items 2 is already one past the end.
  EXPECT_EQ(kv::get_form_item(form, 2), nullptr);
  EXPECT_EQ(kv::get_form_item(form, -1), nullptr);
}

TEST_F(FormTest, NewFormStartsAgainAndForgetsTheHighlight) {
  add(button(10, 5, "A", 1));
  add(button(20, 5, "B", 2));
  kv::form_context().highlighted = 1;
  EXPECT_EQ(kv::add_form_item(form, 1, button(30, 5, "C", 3)), 1);
  EXPECT_EQ(item(0).data.get(), "C");
  EXPECT_EQ(kv::form_context().highlighted, -1);
}

// A text field is edited in a buffer of 131 bytes: no longer length is
// taken, and the copy of its text is bounded by the length.
TEST_F(FormTest, TextFieldLengthIsAtMost130AndItsCopyIsBounded) {
  add(text_field(0, 5, 200, std::string(300, 'x')));
  EXPECT_EQ(item(0).max_length, 130);
  EXPECT_EQ(item(0).data.get().size(), 130u);
  add(text_field(0, 6, 4, "too long"));
  EXPECT_EQ(item(1).data.get(), "too ");
  // The limit of 4 goes on holding after the add: eight letters written later are cut as well.
  item(1).data.set("abcdefgh");
  EXPECT_EQ(item(1).data.get(), "abcd") << "writes keep to the buffer too";
}

TEST_F(FormTest, ChoiceFieldKeepsItsEntriesAndDateFieldItsText) {
  kv::FormItemSetup c;
  c.choices = {"A", "B", "C", "D"};
  // This is the index of the last entry, so 2 keeps A, B and C and drops D.
  c.choice_last = 2;
  c.type = kv::ITEM_TYPE_CHOICE;
  add(c);
  EXPECT_EQ(item(0).choices.count(), 3) << "choice_last + 1 entries";
  kv::FormItemSetup d;
  d.data = "123456789012";
  d.max_length = 1;  // day first, not a length
  d.type = kv::ITEM_TYPE_DATE;
  add(d);
  EXPECT_EQ(item(1).data.get(), "12345678");
  EXPECT_EQ(item(1).max_length, 1);
}

TEST_F(FormTest, FreeFormEmptiesItAndForgetsTheHighlight) {
  add(button(10, 5, "A", 1));
  kv::form_context().highlighted = 0;
  kv::free_form(form);
  EXPECT_EQ(form.size(), 0);
  EXPECT_EQ(kv::form_context().item_count(), 0);
  EXPECT_EQ(kv::form_context().highlighted, -1);
}

TEST_F(FormTest, FormThatGoesWhileCurrentLeavesNoDanglingForm) {
  {
    // The form is destroyed at the closing brace while it is still the current one, so the context
    // has to let go of it by then.
    kv::Form dialog;
    kv::add_form_item(dialog, 1, button(10, 5, "A", 1));
    EXPECT_EQ(kv::form_context().form, &dialog);
  }
  EXPECT_EQ(kv::form_context().form, nullptr);
  EXPECT_EQ(kv::form_context().item_count(), 0);
}

// A dialog keeps the caller's form while its own runs, and the status-line
// timers stop meanwhile.
TEST_F(FormTest, NestedDialogSavesAndRestoresTheCallersForm) {
  add(button(10, 5, "A", 1));
  add(button(20, 5, "B", 2));
  kv::form_context().first_field = 1;
  kv::form_context().last_field = 1;
  kv::config().idle_timers_active = kv::IDLE_STATUS_LINE;
  // Saving also sets idle_timers_active to 0, so the saved value must be kept until the restore
  // brings the timers back.
  const kv::SavedForm saved = kv::save_form_context();
  EXPECT_EQ(kv::config().idle_timers_active, 0);
  {
    kv::Form dialog;
    kv::add_form_item(dialog, 1, button(30, 10, "Ok", 'O'));
    // These differ from the saved 1, so that the checks after the restore can tell the two states
    // apart.
    kv::form_context().first_field = kv::form_context().last_field = 0;
    EXPECT_EQ(kv::form_context().item_count(), 1);
    kv::free_form(dialog);
  }
  kv::restore_form_context(saved);
  EXPECT_EQ(kv::form_context().form, &form);
  EXPECT_EQ(kv::form_context().item_count(), 2);
  EXPECT_EQ(kv::form_context().first_field, 1);
  EXPECT_EQ(kv::config().idle_timers_active, kv::IDLE_STATUS_LINE);
}

// The '#' stands right behind the six characters and would change if a write ran one byte too far.
struct Bytes6 {
  std::array<char, 6> field{};
  char after = '#';
};

TEST(ItemText, BindingsReadAndWriteWithinTheirRoom) {
  Bytes6 full;
  full.field = {'A', 'B', 'C', 'D', 'E', 'F'};
  kv::ItemText fixed = kv::ItemText::bound(full.field);
  EXPECT_EQ(fixed.get(), "ABCDEF") << "a full field has no terminator";
  EXPECT_EQ(fixed.capacity(), 6u);
  fixed.set("Too long for it");
  EXPECT_EQ(std::string(full.field.data(), 6), "Too lo");
  EXPECT_EQ(full.after, '#');
  fixed.set("Hi");
  // The expected string is built with its length, because a plain literal would end at the first
  // NUL.
  EXPECT_EQ(std::string(full.field.data(), 6), std::string("Hi\0\0\0\0", 6));

  std::string callers = "kept";
  // The binding may grow the caller's string, but to 5 characters at most: "kept" becomes "chang".
  kv::ItemText shared = kv::ItemText::bound(callers, 5);
  shared.set("changed");
  EXPECT_EQ(callers, "chang");
  EXPECT_TRUE(shared.is_bound());

  kv::ItemText none;
  EXPECT_FALSE(none.has_data());
  none.set("dropped");
  EXPECT_EQ(none.get(), "");
}

TEST_F(FormTest, ChoiceListCanBeTheCallersOwn) {
  std::vector<std::string> drives = {"A:", "C:"};
  kv::FormItemSetup c;
  c.type = kv::ITEM_TYPE_CHOICE;
  c.flags = kv::ITEM_SHARED_DATA;
  add(c);
  EXPECT_EQ(item(0).choices.count(), 0);
  item(0).choices = kv::ItemChoices::bound(drives);
  // The binding refers to the vector itself, so an entry added after binding is counted without
  // binding again.
  drives.push_back("D:");
  EXPECT_EQ(item(0).choices.count(), 3);
  EXPECT_EQ(item(0).choices.entry(2), "D:");
  EXPECT_EQ(item(0).choices.entry(3), "");
}

TEST_F(FormTest, RunningOutOfMemoryEndsTheProgramWithTheMessage) {
  try {
    // The exit arrives here as an exception carrying the exit code, so the screen can still be
    // read afterwards.
    kv::exit_out_of_memory();
  } catch (const pc::ProgramExit& end) {
    EXPECT_EQ(end.code, kv::OUT_OF_MEMORY_EXIT_CODE);
  }
  EXPECT_NE(pc::screen_row(*machine, 1).find("Not Enough Available Memory In Computer!"),
            std::string::npos)
      << pc::screen_row(*machine, 1);
}

}  // namespace
