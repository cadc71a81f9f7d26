#pragma once
// The .CUS and .KVH text-chain files: opening (and creating) them, the
// records by number, the free list, and the allocation and release of
// records. Only KVSETUP writes these files; the shell opens one only to
// read a chain.
//
// Every link read from a file is checked before it is followed or
// written through: record numbers are taken only inside the file, the
// free-list head only when it names a free record of that number, and a
// chain is released only while each record's back link names the record
// before it, so a damaged or cyclic chain can neither loop nor free the
// records of another chain.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/data_file.h"
#include "common/text_chain_record.h"

namespace kv {

constexpr std::string_view CUSTOM_TEXT_EXTENSION = "CUS";  // custom applications
constexpr std::string_view HELP_TEXT_EXTENSION = "KVH";    // option help screens

// "%s\%s.CUS" (or .KVH) of the data directory and the menu name, of which
// at most 8 characters count.
std::string text_file_path(std::string_view data_directory, std::string_view menu_name,
                           std::string_view extension);

// Opens the text file at `path` into `handle` (closing what it held). A
// file with another signature is used all the same. A missing file is
// created with its header and an empty free list, and `chain_head` is set
// to 0, since a new file holds no chain. 1 when open, 0 when the file can
// neither be opened nor created (a file that exists but cannot be opened
// is never replaced).
int open_text_file(std::string_view path, DataHandle& handle, uint16_t& chain_head);

// ---- Records of an open file ----------------------------------------------------

// The number of whole records of the open file (0 when its length is unknown).
uint32_t text_file_record_count(DataHandle handle);

// The free-list head; 0 when it cannot be read. 1 when read, else 0.
int read_free_list_head(DataHandle handle, uint16_t& head);
int write_free_list_head(DataHandle handle, uint16_t head);

// Record `number` (from 1), unscrambled: 1 when it was read whole, else 0
// with `record` zeroed. Number 0 is no record.
int read_text_record(DataHandle handle, uint16_t number, TextChainRecord& record);
// Writes `record` scrambled as record `number`: 1 when written whole.
int write_text_record(DataHandle handle, uint16_t number, const TextChainRecord& record);

// ---- Allocation and release ------------------------------------------------------

// A fresh, zeroed record in use, its number in `number`: the head of the
// free list when that names a free record of its own number (the head
// moves to its successor), else the record appended after the last whole
// one (and a head that named anything else is set to 0); a partial record
// at the end is written over with a free record on no list and never
// handed out, as a chain may name it. Opens the file
// when `handle` is closed and leaves it open. 1; 0 when the file cannot be
// opened, the record cannot be written, or the file already holds 65,535
// records.
int alloc_record(std::string_view path, DataHandle& handle, uint16_t& number);

// Releases the chain that starts at `chain_head` to the free list, record
// by record, the last released first in line. The walk stops at record 0,
// a record outside the file or not read whole, a free record, one whose
// own number or back link does not fit, and after as many records as the
// file holds. Opens the file when `handle` is closed, and then closes it
// again. 1; 0 when the file cannot be opened.
int free_record_chain(std::string_view path, DataHandle& handle, uint16_t chain_head);

// The release of free_record_chain from `first`, whose back link must be
// `previous` (0 for the head of a chain): for the rest of a chain that a
// shorter text has replaced.
void release_chain_records(DataHandle handle, uint16_t first, uint16_t previous);

}  // namespace kv
