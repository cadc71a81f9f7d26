// The order in which a search of all drives goes from drive to drive.

#include <gtest/gtest.h>

#include <string>

#include "maint/drive_search.h"

namespace {

// The drives a search visits from `start` until it is back there.
std::string round_from(char start, bool forward, const std::string& usable) {
  std::string visited;
  char drive = start;
  for (int step = 0; step < 30; ++step) {
    drive = kv::next_search_drive(drive, start, forward, usable);
    visited += drive;
    if (drive == (start & ~0x20)) return visited;
  }
  return visited + "...";
}

struct RoundCase {
  char start;
  bool forward;
  const char* usable;
  const char* visited;
};

TEST(DriveSearch, VisitsEveryUsableDriveOnceAndComesBackToTheStart) {
  for (const RoundCase& c : {RoundCase{'C', true, "CDF", "DFC"}, RoundCase{'D', true, "CDF", "FCD"},
                             RoundCase{'C', false, "CDF", "FDC"}, RoundCase{'C', true, "C", "C"},
                             RoundCase{'E', true, "CDF", "FCDE"}, RoundCase{'A', true, "ACD", "CDA"},
                             RoundCase{'B', false, "CD", "DCB"}, RoundCase{'A', true, "", "A"},
                             RoundCase{'d', true, "CD", "CD"}}) {
    EXPECT_EQ(round_from(c.start, c.forward, c.usable), c.visited)
        << "from " << c.start << (c.forward ? " forward" : " backward") << " over " << c.usable;
  }
}

}  // namespace
