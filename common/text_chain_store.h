#pragma once
// Storing an editor's lines as a text chain, one record (piece) at a time,
// and writing them to a plain text file.
//
// The editor's lines are its text items in order from its first line; a
// line is the text up to its first NUL, as in the editor's own buffers.
// A chain keeps its first record for its whole life: storing overwrites
// the old chain in place from its head, grows it by new records only where
// it was shorter, and releases what is left of a longer one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/data_file.h"
#include "common/text_chain_record.h"

namespace kv {

// Results of write_text_piece.
constexpr int TEXT_PIECE_WRITTEN = 0;
constexpr int TEXT_PIECE_FAILED = 2;  // the file, an allocation or the write failed

// Writes `record` (its text bytes filled from byte 1) as record `current`
// of a chain, allocating one when `current` is 0. `next` gets the record
// that follows: for a piece that is not the last, the old chain's next
// record where it goes on, else a new one; for the last piece, the rest
// of the old chain (0 when none), to be released by the caller. An old
// link is taken only when it names a record in use inside the file whose
// back link is `current`, so that a cyclic chain is never written into a
// loop. `previous` is the record written before (0 for the first piece)
// and becomes `current`; unless this is the last piece, `current` becomes
// `next`. Opens the file when `handle` is closed.
int write_text_piece(std::string_view path, DataHandle& handle, TextChainRecord& record, uint16_t& current,
                     uint16_t& next, uint16_t& previous, bool last_piece);

// The bytes that a line of the editor stores: at most 69 characters up to
// its first NUL, without the bytes FDh and FEh, which are the format's
// line and text ends.
std::string stored_line_text(std::string_view line);

// Stores lines 1 to `last_line` of `lines` (never beyond its end) as the
// chain whose first record `chain_head` holds (0: a new chain), and
// releases the records of a longer old chain. On return `chain_head` holds
// the chain's last record. The file is closed at the end. 1 when stored;
// 0 when a piece could not be written (the editor keeps the text); -1 when
// `last_line` is below 1 or the file cannot be opened. A text that
// outgrows its chain gets its new records before any of the old text is
// written over: with no room for them (a full disk) the old text is left
// whole and the result is 0.
int store_custom_text(std::string_view path, DataHandle& handle, uint16_t& chain_head,
                      std::span<const std::string> lines, int last_line);

// Writes lines 1 to `last_line` of `lines` to the open plain file from its
// position 0, each cut to 69 characters and ended with CR LF, then one
// Ctrl-Z (at the position reached when a seek failed). 1 when written; 0
// when a write fell short; -1 when `last_line` is below 1 or the handle is
// closed. The caller creates or truncates the file.
int export_text_lines(DataHandle handle, std::span<const std::string> lines, int last_line);

}  // namespace kv
