#pragma once
// APPSCOUT's main screen: the database's records 20 at a time in the order
// of the sort key, from which the user adds, deletes and edits records
// and changes the order.

namespace kv {

// Runs the screen until F10. The database is open and its sort order and
// first page are loaded.
void browse_search_db();

}  // namespace kv
