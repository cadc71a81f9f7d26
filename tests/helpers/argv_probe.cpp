// ARGVPROB: appends to the file named by KV_PROBE_OUT one record of how it
// was started: its arguments (bytes other than printable ASCII as \xHH),
// its working folder, whether SIGINT is ignored, the variables named by
// KV_PROBE_SHOW, its process id, and what it read on standard input when
// the first argument is "stdin". It writes "probe output" to its standard
// output. With the first argument "wait" it then waits until a signal ends
// it.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out_name = std::getenv("KV_PROBE_OUT");
  if (out_name == nullptr) return 2;
  std::string record = "argc=" + std::to_string(argc) + "\n";
  for (int i = 0; i < argc; ++i) record += "argv[" + std::to_string(i) + "]=" + escaped(argv[i]) + "\n";
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) != nullptr) record += std::string("cwd=") + cwd + "\n";
  struct sigaction current{};
  sigaction(SIGINT, nullptr, &current);
  record += std::string("sigint=") + (current.sa_handler == SIG_IGN ? "ignored" : "default") + "\n";
  if (const char* show = std::getenv("KV_PROBE_SHOW")) {
    std::string names = show;
    size_t start = 0;
    while (start <= names.size()) {
      size_t comma = names.find(',', start);
      std::string name = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const char* value = std::getenv(name.c_str());
      record += "env " + name + "=" + (value ? escaped(value) : std::string("(unset)")) + "\n";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (argc > 1 && std::strcmp(argv[1], "stdin") == 0) {
    std::string input;
    char buffer[4096];
    for (ssize_t n; (n = read(0, buffer, sizeof buffer)) > 0;) input.append(buffer, static_cast<size_t>(n));
    record += "stdin=" + escaped(input.c_str()) + "\n";
  }
  record += "pid=" + std::to_string(getpid()) + "\n";
  record += "end\n";
  FILE* out = std::fopen(out_name, "a");
  if (out == nullptr) return 3;
  std::fputs(record.c_str(), out);
  std::fclose(out);
  std::puts("probe output");
  if (argc > 1 && std::strcmp(argv[1], "wait") == 0) {
    for (;;) pause();
  }
  return 0;
}
