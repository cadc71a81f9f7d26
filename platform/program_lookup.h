#pragma once
// Finding the program a command names: first the DOS way (the current
// directory, then each directory of the DOS PATH; NAME.COM, NAME.EXE and
// NAME.BAT in that order, or the extension given), then, when DOS finds
// nothing, as a Linux command on the host's PATH, so that a menu can run
// `vi` or `top`.

#include <string>
#include <string_view>

namespace pc {

enum class ProgramKind {
  None,
  Program,      // a .COM or .EXE file of the DOS view
  Batch,        // a .BAT file
  HostCommand,  // a Linux command outside the DOS view, or named by a host path
};

struct FoundProgram {
  ProgramKind kind = ProgramKind::None;
  std::string dos_path;   // canonical DOS path (Program, Batch)
  std::string host_path;  // the host file to start (Program, HostCommand)
};

FoundProgram find_program(std::string_view word);

// The canonical DOS path of the folder that holds a canonical DOS path
// ("C:\KV" for "C:\KV\KVSHELL.EXE", "C:\" for "C:\MAIN.BAT").
std::string dos_folder_of(std::string_view dos_path);

}  // namespace pc
