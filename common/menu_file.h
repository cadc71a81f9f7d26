#pragma once
// Pages of an open MENU.DAT: reading and writing a page by its offset,
// allocating a page (from the chain of free pages or at the end of the
// file) and freeing one to the chain.
//
// The chain of free pages is trusted one link at a time: a link is taken
// only when it names a whole page of the file that is marked free and
// carries its own offset. Anything else ends the chain, so a damaged or
// cyclic chain never hands out a page twice.

#include <cstdint>

#include "common/data_file.h"
#include "common/menu_page.h"

namespace kv {

// Reads the page that `page.page_offset` names into `page`, unscrambled
// with that offset. The buffer is cleared first: after a failed read it is
// all zero, its offset too; after a short one it holds what was read. An
// offset that is not a multiple of 1500 is never read. Result: the bytes
// read (1500 for a whole page), 0 when nothing was read or the handle is
// closed.
int read_menu_page(DataHandle handle, MenuPage& page);

// Writes `page` scrambled at the place its `page_offset` names; the
// buffer stays plain. A page other than page 0 is written only where it
// leaves no gap: inside the file or right after its end. Result: the
// bytes written (1500 when whole), -1 when the seek failed or the offset
// names no page or lies beyond the end, 0 with a closed handle.
int write_menu_page(DataHandle handle, const MenuPage& page);

// The file length, or -1 when unknown.
long menu_file_length(DataHandle handle);

// True when the page at `page_offset` lies whole inside the file.
bool is_whole_page_of(DataHandle handle, uint32_t page_offset);

// Gives a page for a new menu page in `new_offset` and the chain head of
// page 0 after the allocation in `chain_head`, so that an editor holding
// page 0 can update its copy. The head of the chain is taken only when it
// is a free page of its own offset: it is then written back cleared and in
// use. Otherwise (a head that names anything else is set to 0) the page
// is the one after the last whole page; it is not reserved, the caller
// writes it. A partial page at the end is never handed out, as a line may
// name it: it is written over with a free page that is on no chain, and
// the page after it is given. A file of only the header first gets an
// empty page 0, so 0 is never handed out. 1; 0 when no page could be
// given (`new_offset` is then 0 and names nothing).
int alloc_block(DataHandle handle, uint32_t& new_offset, uint32_t& chain_head);

// Frees the page at `page_offset` when it is in use: it is cleared, marked
// free and put at the head of the chain. Page 0, offsets that are not a
// multiple of 1500 and pages that do not lie whole in the file are
// refused, and a free page is left alone. 1 when the page was freed, else
// 0.
int free_menu_page(DataHandle handle, uint32_t page_offset);

// Follows the chain of free pages from page 0 and cuts it before the first
// link that names no free page of its own offset, or one met before, so
// that the chain is acyclic and every page on it is free. Returns the
// chain head of page 0 (0 when page 0 cannot be read).
uint32_t mend_free_chain(DataHandle handle);

}  // namespace kv
