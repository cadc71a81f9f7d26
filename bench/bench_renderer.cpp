// The renderer's cost: a full 80 x 25 redraw (after a resize) and a
// highlight bar moving one row (30 cells of attributes on two rows), in
// bytes sent to the terminal and time. Goals: a bar move under 300 bytes,
// a full redraw under 20 KB.

#include <benchmark/benchmark.h>

#include <string_view>

#include "platform/screen_renderer.h"

namespace {

class CountingSink : public pc::ByteSink {
 public:
  void write(std::string_view bytes) override { count += bytes.size(); }
  size_t count = 0;
};

// A menu screen of the system's kind: double frame, title, two columns of
// options, a key legend, a clock line, and the bar over 30 columns.
pc::ScreenImage menu_screen(int bar_row) {
  pc::ScreenImage s;
  std::fill(s.cells.begin(), s.cells.end(), static_cast<uint16_t>(0x1F20));
  for (int c = 1; c < 79; ++c) s.at(c, 0) = s.at(c, 21) = s.at(c, 24) = 0x1ECD;
  for (int r = 1; r < 24; ++r) s.at(0, r) = s.at(79, r) = 0x1EBA;
  s.at(0, 0) = 0x1EC9;
  s.at(79, 0) = 0x1EBB;
  s.at(0, 24) = 0x1EC8;
  s.at(79, 24) = 0x1EBC;
  s.put(28, 2, " Kelvara Main Menu ", 0x4F);
  const char* options[] = {"Word Processing", "Spreadsheet", "Accounts Payable",
                           "Accounts Receivable", "Payroll", "Electronic Mail",
                           "Database", "Utilities", "Backup", "Games", "DOS Prompt",
                           "Log Off", "Help"};
  for (int i = 0; i < 13; ++i) {
    char letter[4] = {static_cast<char>('A' + i), ' ', ' ', 0};
    s.put(6, 5 + i, letter, 0x1E);
    s.put(9, 5 + i, options[i], 0x1F);
  }
  for (int c = 5; c < 35; ++c) {
    uint16_t& cell = s.at(c, bar_row);
    cell = static_cast<uint16_t>((cell & 0xFF) | 0x7000);
  }
  s.put(2, 22, "F1 Help  F2 Setup  F5 Info  Esc Log Off  \x18\x19 Select  \x11\xD9 Run", 0x1B);
  s.put(2, 23, "Sat 14 Mar 2026  10:30", 0x1A);
  s.cursor_visible = false;
  return s;
}

void BM_FullRedraw(benchmark::State& state) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like(static_cast<int>(state.range(0)));
  CountingSink sink;
  pc::ScreenRenderer renderer(caps, sink);
  pc::ScreenImage screen = menu_screen(5);
  renderer.attach(pc::ScreenImage{}, 80, 25);
  size_t total = 0, redraws = 0;
  for (auto _ : state) {
    renderer.invalidate(80, 25);
    sink.count = 0;
    renderer.present(screen);
    total += sink.count;
    ++redraws;
  }
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(redraws);
}
BENCHMARK(BM_FullRedraw)->ArgName("colours")->Arg(256)->Arg(8);

void BM_BarMove(benchmark::State& state) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like(static_cast<int>(state.range(0)));
  CountingSink sink;
  pc::ScreenRenderer renderer(caps, sink);
  pc::ScreenImage screens[2] = {menu_screen(5), menu_screen(6)};
  renderer.attach(pc::ScreenImage{}, 80, 25);
  renderer.present(screens[0]);
  size_t total = 0, moves = 0;
  for (auto _ : state) {
    sink.count = 0;
    renderer.present(screens[++moves % 2]);
    total += sink.count;
  }
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(moves);
}
BENCHMARK(BM_BarMove)->ArgName("colours")->Arg(256)->Arg(8);

void BM_NothingChanged(benchmark::State& state) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like();
  CountingSink sink;
  pc::ScreenRenderer renderer(caps, sink);
  pc::ScreenImage screen = menu_screen(5);
  renderer.attach(pc::ScreenImage{}, 80, 25);
  renderer.present(screen);
  sink.count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.present(screen));
  state.counters["bytes"] = static_cast<double>(sink.count);
}
BENCHMARK(BM_NothingChanged);

}  // namespace
