// End to end in a real terminal: tmux runs the information probe, which
// shows a PCX logo as before the log-on (drawn in half blocks), then, after
// a key, the F3 information screen with its hardware and disk screens.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/pcx_writer.h"
#include "support/temp_dir.h"
#include "tmux_session.h"

namespace {

using kvtest::read_file;
using kvtest::shell_quoted;
using kvtest::TmuxSession;

class SysinfoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kvtest::tmux_missing()) GTEST_SKIP() << "tmux is not installed (make deps installs it)";
    dir.mkdir("drive");
    // A 64 x 40 picture of 256 colours: four bands of red, green, blue and white.
    kvtest::PcxDrawing drawing;
    drawing.width = 64;
    drawing.height = 40;
    drawing.horizontal_resolution = 320;
    drawing.vertical_resolution = 200;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) drawing.pixels.push_back(static_cast<uint32_t>(1 + x / 16));
    std::array<uint8_t, 768> palette{};
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) palette[static_cast<size_t>((i + 1) * 3 + j)] = colours[i][j];
    drawing.end_palette = palette;
    dir.write("drive/KV_LOGO.PCX", kvtest::write_pcx(drawing));
  }
  std::string command() const {
    return "KV_DRIVES=C=" + shell_quoted(dir / "drive") + " KV_MOUSE=off COLORTERM=truecolor " +
           shell_quoted(KV_SYSINFO_PROBE) + " C:; echo $? > " + shell_quoted(dir / "status") +
           "; touch " + shell_quoted(dir / "done") + "; exec sleep 60";
  }
  bool shows(const TmuxSession& tmux, const std::string& text) const {
    return TmuxSession::wait_until([&] { return tmux.capture().find(text) != std::string::npos; });
  }
  kvtest::TempDir dir;
};

TEST_F(SysinfoEndToEnd, LogoThenTheInformationScreens) {
  TmuxSession tmux("sysinfo");
  ASSERT_TRUE(tmux.start(command(), 80, 25, "tmux-256color", dir));
  // The logo: every cell an upper half block, the bands in 24-bit colour.
  ASSERT_TRUE(shows(tmux, "\u2580\u2580\u2580\u2580")) << tmux.capture();
  const std::string coloured = tmux.capture(true);
  EXPECT_NE(coloured.find("38;2;255;0;0"), std::string::npos) << coloured.substr(0, 400);
  EXPECT_EQ(tmux.capture().find("KELVARA"), std::string::npos);

  tmux.keys("Space");
  ASSERT_TRUE(shows(tmux, "KELVARA MENU SYSTEM")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("\u2580"), std::string::npos) << "the picture is gone";
  EXPECT_TRUE(shows(tmux, "Hard Disk Info"));

  tmux.keys("F2");
  ASSERT_TRUE(shows(tmux, "Hardware Information")) << tmux.capture();
  EXPECT_TRUE(shows(tmux, "CPU Type: Intel 80386"));
  EXPECT_TRUE(shows(tmux, "Math Co-Processor: Intel 80387"));

  tmux.keys("Escape");
  ASSERT_TRUE(shows(tmux, "KELVARA MENU SYSTEM")) << tmux.capture();
  tmux.keys("F3");
  ASSERT_TRUE(shows(tmux, "Drive C: Information")) << tmux.capture();
  EXPECT_TRUE(shows(tmux, "Bytes/Sector:"));

  tmux.keys("Escape");
  ASSERT_TRUE(shows(tmux, "KELVARA MENU SYSTEM")) << tmux.capture();
  tmux.keys("Escape");
  ASSERT_TRUE(TmuxSession::wait_until([&] { return std::ifstream(dir / "done").good(); }))
      << tmux.capture();
  EXPECT_EQ(read_file(dir / "status"), "0\n");
}

}  // namespace
