#include "toolkit/lowlevel/file_services.h"

#include <algorithm>

#include "platform/dos.h"

namespace kv {

namespace {
// Read-only, hidden, system and archive: every kind of file, but no
// directory and no volume label.
constexpr int kAnyFile = 0x27;

void copy_found(const dos::FindData& dta, FindData& find_data) {
  find_data.reserved = dta.reserved;
  find_data.attribute = dta.attribute;
  find_data.time = dta.time;
  find_data.date = dta.date;
  find_data.size = dta.size;
  std::copy(dta.name.begin(), dta.name.end(), find_data.name.begin());
  find_data.name[dta.name.size() - 1] = '\0';
  find_data.name[find_data.name.size() - 1] = '\0';
}

}  // namespace

std::string found_name(const FindData& data) {
  auto end = std::find(data.name.begin(), data.name.end(), '\0');
  return std::string(data.name.begin(), end);
}

int set_file_attributes(std::string_view path, int attributes) {
  return dos::set_attributes(path, static_cast<uint16_t>(attributes));
}

int find_first_file(std::string_view pattern, int attributes, FindData& find_data) {
  // DOS fills a transfer area of its own; the caller gets a copy, so its
  // record stays valid whatever the next search does.
  dos::FindData dta;
  uint16_t error = dos::find_first(pattern, static_cast<uint16_t>(attributes), dta);
  if (error != dos::kOk) return error;
  copy_found(dta, find_data);
  return 0;
}

int find_next_file(FindData& find_data) {
  // The search goes on from the state kept in the caller's reserved bytes.
  dos::FindData dta;
  dta.reserved = find_data.reserved;
  uint16_t error = dos::find_next(dta);
  if (error != dos::kOk) return error;
  copy_found(dta, find_data);
  return 0;
}

int file_exists(std::string_view path) {
  FindData data;
  return find_first_file(path, kAnyFile, data) == 0 ? 1 : 0;
}

}  // namespace kv
