// EXECPROB: a program of the system for the tests of the session and of
// loading a program in place of another. Its first argument says what it
// does before it ends:
//   cd <dir>               changes the current directory (DOS form)
//   type <text>            types the text into the BIOS keyboard buffer
//                          ("\r" in the text is a carriage return)
//   exec <path> <args...>  loads the DOS path in its place with the
//                          arguments; prints the DOS error when that fails
//   break <on|off>         "off" ends with a Ctrl-Break handler of its own
//                          in the vector, as a program that leaves the
//                          break disabled for the application does

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless_console.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

int probe_main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string what = argv[1];
  if (what == "cd") return dos::change_directory(argv[2]) == dos::kOk ? 0 : 1;
  if (what == "type") {
    std::string text = argv[2];
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
        c = '\r';
        ++i;
      }
      pc::machine().push_key(pc::key_word_for_char(static_cast<uint8_t>(c)));
    }
    return 0;
  }
  if (what == "break") {
    pc::Machine& m = pc::machine();
    if (std::string(argv[2]) == "off") m.set_vector(0x1B, m.register_host_handler([](pc::Registers&) {}));
    return 0;
  }
  if (what == "exec") {
    std::vector<std::string> arguments(argv + 3, argv + argc);
    uint16_t error = dos::exec_program(argv[2], arguments);
    std::printf("exec failed %u\n", error);
    return 1;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return pc::run_program(argc, argv, probe_main); }
