#pragma once
// The search database put in place from its packed files, all or nothing:
// APPSCOUT's first start unpacks the shipped files, KVSETUP's Utilities
// restore them from the distribution disk. Both go through one routine, so
// a run killed halfway leaves no partial database, two runs do not write
// the same files at once, and a database APPSCOUT has open is not replaced
// under it.

#include <functional>
#include <string>
#include <string_view>

#include "common/lzhuf_expand.h"

namespace kv {

// The files of the search database, and the packed files it comes from.
constexpr std::string_view SEARCH_DATABASE_NAME = "FSEARCH";  // as the ISAM handler names it
constexpr std::string_view SEARCH_DATA_FILE_NAME = "FSEARCH.DAT";
constexpr std::string_view SEARCH_INDEX_FILE_NAME = "FSEARCH.IDX";
constexpr std::string_view SHIPPED_DATA_FILE_NAME = "FSEARCH0.KV5";
constexpr std::string_view SHIPPED_INDEX_FILE_NAME = "FSEARCH1.KV5";

// What an unpack of the database did.
enum class Expansion {
  NOT_NEEDED,
  EXPANDED,
  FAILED,     // a packed file would not expand; nothing was put in place
  DISK_FULL,  // no room for the expanded files; nothing was put in place
  IN_USE,     // another run is unpacking them, or a program has the database open
};

// Expands packed file `file` (0 the data, 1 the index) into `target`,
// showing what the caller shows meanwhile; false when it did not (a
// failure, or the user gave up), with the reason in `failure`.
using ExpandPackedFile = std::function<bool(int file, const std::string& target, LzhufFailure& failure)>;

// Unpacks the database into `folder` (empty for the current directory,
// else a DOS path ending in "\"): both files are expanded under names of
// their own and put in place of FSEARCH.DAT and FSEARCH.IDX only when
// whole, so FSEARCH.DAT stands only beside a whole FSEARCH.IDX. The old
// files go with the handler's hidden files beside them. One run at a time
// holds the lock on FSEARCH.LCK; a database open in a program (APPSCOUT)
// is left as it is (IN_USE). Without `replace`, nothing is done when
// FSEARCH.DAT is there once the lock is held (NOT_NEEDED).
Expansion unpack_search_database(std::string_view folder, bool replace, const ExpandPackedFile& expand);

// Whether another run is unpacking the database of `folder`, or a program
// has it open.
bool search_database_in_use(std::string_view folder);

// The lock's file goes once the database is there and no run holds it.
void remove_unpack_lock_file(std::string_view folder);

}  // namespace kv
