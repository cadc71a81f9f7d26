#pragma once
// Whether a drive can be used before a screen works on it. Diskette drives
// A: and B: are tested by reading one sector through the BIOS (a drive
// without a diskette answers with a time-out); every other drive by a probe
// file in its root directory. Neither routine shows anything: the callers
// report a drive that is not ready.

#include <cstdint>

namespace kv {

// Results of check_drive_ready.
enum : int {
  DRIVE_READY = 0,      // the drive can be used
  DRIVE_UNUSABLE = 1,   // no such drive, the probe failed or the diskette read failed
  DRIVE_NOT_READY = 2,  // the diskette drive holds no diskette (or its door is open)
};

// Results of check_floppy_drive.
enum : int {
  FLOPPY_READ = 0,        // the sector was read
  FLOPPY_BAD_LETTER = 2,  // not a letter A..Z
  FLOPPY_TIME_OUT = 3,    // BIOS status 80h and up: no diskette
  FLOPPY_ERROR = 4,       // any other BIOS error
};

// The probe file made and removed again in the root of a drive.
constexpr const char* PROBE_FILE_NAME = "kv_check.kv5";

// The current DOS drive (function 19h) as a letter.
char current_drive_letter();

// `drive` is read and written: 0 becomes the current DOS drive's letter, and
// it is always left upper-cased. With `test_diskette` 0, A: and B: count as
// ready without being touched. The probe never truncates or deletes a file
// that was there before.
int check_drive_ready(char& drive, int test_diskette);

// Reads track 1, head 0, sector 1 of diskette drive `letter` (lower case is
// taken as upper case) with up to three attempts, the critical-error trap
// held around the reads.
int check_floppy_drive(char letter);

}  // namespace kv
