#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_tail.h"

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
  std::string tail;
  Arguments expected;
};

// How a started program splits the tail it is given.
TEST(CommandTail, SplitsAsTheStartedProgramDoes) {
  const SplitCase cases[] = {SplitCase{"\xFF  ", {"\xFF"}},  // the marker and its two blanks
                      SplitCase{"\xFF   /u0 /D3 /p2", {"\xFF", "/u0", "/D3", "/p2"}},
                      SplitCase{"/u0 /D3 /p2", {"/u0", "/D3", "/p2"}},
                      SplitCase{"  \t ", {}},
                      SplitCase{"a\tb", {"a", "b"}},
                      SplitCase{"\"two words\" x", {"two words", "x"}},
                      SplitCase{"pre\"fix a\"post", {"prefix apost"}},
                      SplitCase{"\"\"", {""}},
                      SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                      SplitCase{"C:\\KV\\FILE.TXT;$HOME`id`", {"C:\\KV\\FILE.TXT;$HOME`id`"}}};
  for (const SplitCase& c : cases) {
    EXPECT_EQ(pc::split_command_tail(c.tail), c.expected) << "tail: [" << c.tail << "]";
  }
}

// An argument list joined and split again comes back as it was when its
// arguments are quoted, and an exec's plain join splits at every blank.
TEST(CommandTail, QuotedArgumentsSurviveTheRoundTrip) {
  Arguments arguments = {"\xFF", "two words", "", "say \"hi\"", "/D3"};
  EXPECT_EQ(pc::split_command_tail(pc::quote_arguments(arguments)), arguments);
  EXPECT_EQ(pc::join_arguments({"\xFF  ", "/u0 /D3 /p2"}), "\xFF   /u0 /D3 /p2");
}

}  // namespace
