#pragma once
// The directory-tree cache files of the drives this run scanned, in the
// temporary directory: "Cdirfile.kv5" for drive C: and so on, and
// "menutree.kv5", which is only ever deleted.

namespace kv {

// Deletes the cache file of every drive in the tree-cache drive mask, then
// "menutree.kv5"; with an empty mask nothing at all. A file that is not
// there is no error.
void delete_dir_caches();

}  // namespace kv
