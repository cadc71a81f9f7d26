/*
 * Scans the table in order for an exact code; validation treats an empty name as no match.
 */
#include "librarian/category_table.h"

namespace kv {

std::string_view category_name(std::string_view code) {
  for (const Category& c : CATEGORY_TABLE) {
    if (c.code == code) return c.name;
  }
  return {};
}

int check_category_code(std::string_view text) { return category_name(text).empty() ? 1 : 0; }

}  // namespace kv
