#pragma once
// Drawing form items in the colours of the configuration, the user-help
// hint of a highlighted field, and the texts of choice and date values.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/form_item.h"

namespace kv {

// Draws item `index` of the form, with the highlight or without. A hidden
// item is not drawn. With `keep_hint` the user-help hint on the screen is
// left standing (its place is forgotten first).
void draw_form_item(Form& head, int index, int highlighted, int keep_hint);

// Entry `index` of the list, left-justified in `width` columns (right-
// justified with ITEM_RIGHT_ALIGN in `flags`), cut to the width. An index
// outside the list gives blanks.
void format_choice_text(const ItemChoices& list, std::string& out, int index, int width,
                        uint16_t flags);

// The DOS date word written in `date_text` as decimal, shown as
// "mm-dd-yy", or "dd-mm-yy" with `day_first`.
void format_date_text(std::string_view date_text, std::string& out, int day_first);

// The DOS date word of a decimal date text (what a date field holds).
uint16_t date_word_of_text(std::string_view date_text);

// The hint a highlighted field shows where it asks for one.
constexpr std::string_view USER_HELP_HINT = " ALT-H  User Help ";
// What erases it again: the frame line it stood on.
constexpr int USER_HELP_HINT_ERASE = 23;

}  // namespace kv
