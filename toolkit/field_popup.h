#pragma once
// A pop-up sized and drawn around a column of labelled fields of the
// current form, with a heading and the form's key legend.

#include <span>
#include <string_view>

#include "toolkit/popup_box.h"

namespace kv {

// Opens `box` (saving the screen) around items first .. end - 1 of the
// current form and fills it: the heading (title, or "title 'name'" when a
// name is given, at least min_width wide), separators under it and above
// the legend, one field per row (a single one centred, several
// right-aligned) labelled from `labels` (entry index - label_base), and the
// legend (items 0 .. first_field - 1) on the last inner row. The other body
// items are hidden and disabled. Returns `open_popup`'s result.
int layout_field_popup(std::span<const std::string_view> labels, PopupBox& box,
                       std::string_view title, std::string_view name, int first, int end,
                       int label_base, int min_width);

}  // namespace kv
