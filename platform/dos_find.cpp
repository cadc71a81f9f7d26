// Directory searches (find first, find next). The search state lives in the
// 21 reserved bytes of the caller's FindData, as DOS keeps it there, so any
// number of searches can be interleaved:
//   0      drive (1 = A)
//   1-11   the FCB template
//   12     the attributes asked for
//   13-15  the index of the next entry (24-bit)
//   16-17  the slot of the kernel's search table that holds the folder
//   18-19  the slot's generation (a reused slot ends an old search)
//   20     80h for a search in progress, plus 01h when '.' and '..' come first

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_host_files.h"
#include "platform/dos_state.h"
#include "platform/machine.h"

namespace dos {

namespace {

constexpr uint8_t kStateActive = 0x80;
constexpr uint8_t kStateDots = 0x01;
constexpr uint8_t kFilteredBits = kAttrHidden | kAttrSystem | kAttrDirectory;

struct SearchState {
  names::FcbName pattern{};
  uint8_t attributes = 0;
  uint32_t index = 0;
  uint16_t slot = 0;
  uint16_t generation = 0;
  bool dots = false;
};

void store_state(FindData& dta, char drive, const SearchState& s) {
  auto& r = dta.reserved;
  r[0] = static_cast<uint8_t>(drive - 'A' + 1);
  std::memcpy(&r[1], s.pattern.data(), s.pattern.size());
  r[12] = s.attributes;
  r[13] = static_cast<uint8_t>(s.index);
  r[14] = static_cast<uint8_t>(s.index >> 8);
  r[15] = static_cast<uint8_t>(s.index >> 16);
  r[16] = static_cast<uint8_t>(s.slot);
  r[17] = static_cast<uint8_t>(s.slot >> 8);
  r[18] = static_cast<uint8_t>(s.generation);
  r[19] = static_cast<uint8_t>(s.generation >> 8);
  r[20] = static_cast<uint8_t>(kStateActive | (s.dots ? kStateDots : 0));
}

bool load_state(const FindData& dta, SearchState& s) {
  const auto& r = dta.reserved;
  if ((r[20] & kStateActive) == 0) return false;
  std::memcpy(s.pattern.data(), &r[1], s.pattern.size());
  s.attributes = r[12];
  s.index = r[13] | (r[14] << 8) | (static_cast<uint32_t>(r[15]) << 16);
  s.slot = static_cast<uint16_t>(r[16] | (r[17] << 8));
  s.generation = static_cast<uint16_t>(r[18] | (r[19] << 8));
  s.dots = (r[20] & kStateDots) != 0;
  return true;
}

void end_state(FindData& dta) { dta.reserved[20] = 0; }

void fill_entry(FindData& dta, std::string_view name, uint8_t attribute, const struct stat& st) {
  dta.attribute = attribute;
  dos_time_from_host(st.st_mtime, dta.time, dta.date);
  dta.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<uint64_t>(st.st_size, UINT32_MAX));
  dta.name.fill(0);
  std::memcpy(dta.name.data(), name.data(), std::min(name.size(), dta.name.size() - 1));
}

// The literal start of a template's name field: every matching name begins
// with it, so the sorted listing is searched from there and left behind it.
std::string literal_prefix(const names::FcbName& pattern) {
  std::string prefix;
  for (size_t i = 0; i < 8 && pattern[i] != '?' && pattern[i] != ' '; ++i) prefix += pattern[i];
  return prefix;
}

uint16_t allocate_search(Kernel::State& k, std::shared_ptr<const FolderListing> listing, const std::string& folder,
                         uint16_t& generation) {
  size_t best = 0;
  for (size_t i = 0; i < k.searches.size(); ++i) {
    if (!k.searches[i].in_use) {
      best = i;
      break;
    }
    if (k.searches[i].last_use < k.searches[best].last_use) best = i;
  }
  Search& s = k.searches[best];
  s.listing = std::move(listing);
  s.folder = folder;
  s.in_use = true;
  s.folder_read = false;
  s.last_use = ++k.search_counter;
  if (++s.generation == 0) s.generation = 1;
  generation = s.generation;
  return static_cast<uint16_t>(best);
}

void release_search(Kernel::State& k, uint16_t slot) {
  Search& s = k.searches[slot];
  s.in_use = false;
  s.listing.reset();
  s.folder.clear();
}

uint16_t next_match(Kernel::State& k, FindData& dta) {
  SearchState s;
  if (!load_state(dta, s)) return kNoMoreFiles;
  if (s.slot >= k.searches.size() || !k.searches[s.slot].in_use || k.searches[s.slot].generation != s.generation) {
    end_state(dta);
    return kNoMoreFiles;
  }
  Search& search = k.searches[s.slot];
  search.last_use = ++k.search_counter;
  char drive = static_cast<char>('A' + dta.reserved[0] - 1);
  std::string prefix = literal_prefix(s.pattern);
  uint32_t first_entry = s.dots ? 2 : 0;

  for (;;) {
    if (s.index < first_entry) {
      std::string_view name = s.index == 0 ? "." : "..";
      ++s.index;
      if (!names::fcb_matches(s.pattern, names::fcb_name(name))) continue;
      if (!search.folder_read) {
        if (stat(search.folder.c_str(), &search.folder_stat) != 0) continue;
        search.folder_attribute = attributes_of(search.folder, search.folder_stat);
        search.folder_read = true;
      }
      fill_entry(dta, name, search.folder_attribute & ~kAttrHidden & ~kAttrSystem, search.folder_stat);
      store_state(dta, drive, s);
      return kOk;
    }
    // The folder is read when the search first needs its entries: "DIR\*.*"
    // asked only whether a folder exists is answered by its "." entry.
    if (!search.listing) {
      bool may = true;
      if (!prefix.empty() && k.folders.may_hold_names_beginning(search.folder, prefix, may) == 0 && !may) {
        release_search(k, s.slot);
        end_state(dta);
        return kNoMoreFiles;
      }
      if (int error = k.folders.listing(search.folder, search.listing); error != 0) {
        release_search(k, s.slot);
        end_state(dta);
        return folder_error(error);
      }
    }
    const auto& entries = search.listing->entries;
    size_t i = s.index - first_entry;
    if (!prefix.empty()) {
      auto start = std::lower_bound(entries.begin(), entries.end(), prefix,
                                    [](const FolderEntry& e, const std::string& p) { return e.dos_name < p; });
      i = std::max(i, static_cast<size_t>(start - entries.begin()));
    }
    if (i >= entries.size() || (!prefix.empty() && entries[i].dos_name.compare(0, prefix.size(), prefix) != 0)) {
      release_search(k, s.slot);
      end_state(dta);
      return kNoMoreFiles;
    }
    s.index = static_cast<uint32_t>(i + first_entry + 1);
    const FolderEntry& entry = entries[i];
    if (entry.kind == EntryKind::Other) continue;  // devices, sockets, fifos are not listed
    if (!names::fcb_matches(s.pattern, names::fcb_name(entry.dos_name))) continue;
    std::string host = join_host(search.folder, entry.host_name);
    struct stat st{};
    if (stat(host.c_str(), &st) != 0) continue;  // gone since the folder was read
    uint8_t attribute = attributes_of(host, st);
    if ((attribute & kFilteredBits & ~s.attributes) != 0) continue;
    fill_entry(dta, entry.dos_name, attribute, st);
    store_state(dta, drive, s);
    return kOk;
  }
}

}  // namespace

uint16_t find_first(std::string_view pattern, uint16_t attributes, FindData& dta) {
  Kernel::State& k = kernel_state();
  end_state(dta);
  Resolved r;
  if (uint16_t error = resolve(k, pattern, Access::Read, true, r); error != kOk) return error;
  uint8_t wanted = static_cast<uint8_t>(attributes);
  // Volume labels alone: the host has none.
  if (wanted == kAttrVolume) return kNoMoreFiles;
  if (r.root) return kFileNotFound;
  if (r.device != names::Device::None) {
    // "IF EXIST DIR\NUL": a device is found in every directory that exists.
    pc::ClockReading now = k.machine.clock().now();
    dta.attribute = 0;
    dta.time = static_cast<uint16_t>((now.hour << 11) | (now.minute << 5) | (now.second / 2));
    dta.date = static_cast<uint16_t>(((now.year - 1980) << 9) | (now.month << 5) | now.day);
    dta.size = 0;
    dta.name.fill(0);
    std::string name = r.path.parts.back().substr(0, r.path.parts.back().find('.'));
    std::memcpy(dta.name.data(), name.data(), std::min(name.size(), dta.name.size() - 1));
    return kOk;
  }
  std::shared_ptr<const FolderListing> listing;
  if (!r.path.pattern) {
    // One name: what the lookup found, without the folder's listing.
    if (!r.entry) return kFileNotFound;
    auto one = std::make_shared<FolderListing>();
    one->entries.push_back(*r.entry);
    listing = std::move(one);
  }
  SearchState s;
  s.pattern = names::fcb_template(r.path.parts.back());
  s.attributes = wanted;
  s.dots = r.path.parts.size() > 1 && (wanted & kAttrDirectory) != 0;
  s.slot = allocate_search(k, std::move(listing), r.folder, s.generation);
  store_state(dta, r.path.drive, s);
  uint16_t result = next_match(k, dta);
  return result == kNoMoreFiles ? uint16_t{kFileNotFound} : result;
}

uint16_t find_next(FindData& dta) {
  uint16_t result = next_match(kernel_state(), dta);
  return result == kOk ? result : uint16_t{kNoMoreFiles};
}

}  // namespace dos
