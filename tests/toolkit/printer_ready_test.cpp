// The wait for a ready printer: at once when LPT1 reads ready or /PRINT
// asks for no check; otherwise the question after two seconds of the same
// status, "Y" to wait again and anything else to give up.

#include "toolkit/printer_ready.h"

#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/dos.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

constexpr uint16_t Y = 0x1579, N = 0x316E;

class PrinterReadyTest : public kvtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    start_us = clock->monotonic_us();
    kv::config().display_flags = kv::DISPLAY_ERROR_BEEP;
    // When the first question was up.
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      for (int r = 0; r < 25 && first_question_us == 0; ++r)
        if (pc::screen_row(*machine, r).find("Printer Error.") != std::string::npos)
          first_question_us = clock->monotonic_us();
    };
  }
  // Each question comes with an error beep (its 700 Hz tone).
  int beeps() const {
    int n = 0;
    for (const pc::Tone& t : machine->speaker.tones) n += t.frequency_hz == 700 ? 1 : 0;
    return n;
  }
  void printer_to_file() {
    dos::Settings s;
    s.drives['C'] = drive_c.path();
    s.printers[0] = drive_c / "PRINTER.TXT";
    machine->set_dos_settings(s);
  }
  uint64_t elapsed_us() const { return clock->monotonic_us() - start_us; }

  uint64_t start_us = 0;
  uint64_t first_question_us = 0;
};

TEST_F(PrinterReadyTest, AReadyPrinterOrThePrintOptionNeedsNoWait) {
  printer_to_file();
  EXPECT_EQ(kv::printer_ready(), 0);
  kv::config().display_options = kv::DISPLAY_OPTION_PRINT;
  dos::Settings no_printer;
  no_printer.drives['C'] = drive_c.path();
  machine->set_dos_settings(no_printer);
  EXPECT_EQ(kv::printer_ready(), 0);
  EXPECT_LT(elapsed_us(), 100'000u);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(PrinterReadyTest, APrinterThatStaysOffLineIsAskedAboutAfterTwoSeconds) {
  const struct {
    const char* name;
    std::vector<uint16_t> answers;
    int questions;
  } cases[] = {
      {"given up", {N}, 1},
      {"waited for once more, then given up", {Y, N}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = beeps();
    first_question_us = 0;
    start_us = clock->monotonic_us();
    uint64_t at = start_us;
    for (uint16_t answer : c.answers) {
      at += 3'000'000;
      console->key(answer, at);
    }
    EXPECT_EQ(kv::printer_ready(), kv::PRINTER_GIVEN_UP);
    EXPECT_EQ(beeps() - before, c.questions);
    EXPECT_GE(first_question_us - start_us, 1'900'000u) << "the same status for two seconds first";
  }
}

}  // namespace
