#pragma once
// The Hard Disk Information screen: the capacity, free space and geometry
// of one usable drive at a time, chosen by its letter in a strip of drive
// letters below the figures.

#include <cstdint>
#include <string>

namespace kv {

struct DriveSpaceRecord {
  uint32_t total_bytes = 0;
  uint32_t free_bytes = 0;
  int16_t percent_free = -1;  // -1 when it cannot be computed
  uint16_t bytes_per_sector = 0;
  uint16_t sectors_per_cluster = 0;
  uint16_t total_clusters = 0;
};

// The strip can show at most one letter per drive letter.
constexpr int MAX_STRIP_DRIVES = 26;

// Where the strip of n drive letters stands: its frame's columns and the
// first letter's column, kept inside columns 0-79.
struct DriveStrip {
  int width;
  int left;
  int right;
  int first_column;
};
DriveStrip drive_strip_geometry(int drives);

// DOS function 36h for the letter. 0, or 1 when the drive cannot be read
// or reports more than 128 sectors per cluster (the record is then left
// alone).
int get_drive_space(char letter, DriveSpaceRecord& record);

// The figures of one drive inside the box from top, left to right; with
// invalid the heading says "(Invalid)" and the figures are blank.
void draw_drive_information(const DriveSpaceRecord& record, char letter, int top, int left, int right,
                            int invalid);

uint16_t show_disk_information(DriveSpaceRecord& record);

}  // namespace kv
