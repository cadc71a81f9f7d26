// A stand-in for one of the system's stamped programs (the shell, KVSETUP,
// KVUSAGE): it does nothing, but carries the reserved statistics block and
// is stamped by the build's own rule, so a test can read what the rule
// wrote. Each stand-in is built with its own name, so their files differ.

#include <cstdio>

int main(int argc, char**) {
  if (argc > 1) std::puts(KV_STANDIN_NAME);
  return 0;
}
