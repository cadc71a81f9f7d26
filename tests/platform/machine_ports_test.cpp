// The I/O ports the system touches: CRT controller probes, the Hercules
// retrace bit, switching the picture off and on, blinking through the mode
// registers, and the speaker's timer channel and gate.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine_test_support.h"
#include "platform/bios_data.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::AdapterPair;
using kvtest::call;
using kvtest::MachineTest;
using kvtest::with_ax;
using pc::Adapter;

// Works the emulated machine through its ports as a program would, then checks what the machine
// reports back: which CRT controllers answer, whether the picture and blinking are on, and which
// tones the speaker has recorded. The table tests hand each row's adapters to use() before they
// touch a port, and a test that skips use() runs on the fixture's own machine. The free functions
// take the machine by reference so that lambdas in the tables can store them as steps, run later
// against whichever machine is current.
class PortsTest : public MachineTest {
 protected:
  void use(const AdapterPair& p) { make_machine(kvtest::adapters(p.active, p.second)); }

  // A CRT controller answers at `index_port` when a value written to its
  // cursor-location register reads back; the old value is put back.
  bool crtc_answers(uint16_t index_port) {
    // The data port sits one above the index port, so 3B4h is paired with 3B5h and 3D4h with 3D5h.
    const uint16_t data = static_cast<uint16_t>(index_port + 1);
    machine->out8(index_port, 0x0F);
    uint8_t saved = machine->in8(data);
    machine->out8(data, 0x64);
    bool present = machine->in8(data) == 0x64;
    machine->out8(data, saved);
    // With no controller at the port the read must give FFh. That can't equal 64h, so an empty
    // port is not taken for a controller.
    EXPECT_EQ(machine->in8(data), present ? saved : 0xFF) << "the probe leaves the register as it was";
    return present;
  }

  // Bit 7 of 3BAh changes within 32768 reads: a Hercules card's vertical sync.
  bool retrace_bit_toggles() {
    uint8_t first = machine->in8(0x3BA) & 0x80;
    // Returns at the first change, so the full 32768 reads are spent only when the bit stands
    // still.
    for (int i = 0; i < 32768; ++i)
      if ((machine->in8(0x3BA) & 0x80) != first) return true;
    return false;
  }

  // Loads a count into timer channel 2 and then opens the speaker. The count goes out low byte
  // first: 1704 is 06A8h, so A8h is written and then 06h.
  void start_tone(uint16_t divisor) {
    // FCh clears bits 0 and 1 and keeps the other bits of the port. With the speaker closed while
    // the count is loaded, each call adds a single entry to the tone list.
    machine->out8(0x61, machine->in8(0x61) & 0xFC);
    // Selects channel 2 and announces a count of two bytes, so the next two writes to 42h belong
    // together.
    machine->out8(0x43, 0xB6);
    machine->out8(0x42, static_cast<uint8_t>(divisor));
    machine->out8(0x42, static_cast<uint8_t>(divisor >> 8));
    machine->out8(0x61, machine->in8(0x61) | 0x03);
  }
  void stop_tone() { machine->out8(0x61, machine->in8(0x61) & 0xFC); }
};

struct ProbeCase {
  AdapterPair adapters;
  // The answers expected at 3B4h, at 3D4h and from bit 7 of 3BAh, in that order.
  bool mono, colour, hercules;
};

TEST_F(PortsTest, CrtControllersAndTheHerculesRetraceBitAnswerPerAdapter) {
  const ProbeCase cases[] = {
      {{Adapter::VGAColour}, false, true, false},
      {{Adapter::VGAMono}, true, false, false},
      {{Adapter::EGAColour}, false, true, false},
      {{Adapter::EGAMono}, true, false, false},
      {{Adapter::MCGAColour}, false, true, false},
      {{Adapter::CGA}, false, true, false},
      {{Adapter::MDA}, true, false, false},
      {{Adapter::Hercules}, true, false, true},
      {{Adapter::HerculesPlus}, true, false, true},
      {{Adapter::HerculesInColor}, true, false, true},
      {{Adapter::Hercules, Adapter::CGA}, true, true, true},
      {{Adapter::VGAColour, Adapter::MDA}, true, true, false},
      {{Adapter::VGAColour, Adapter::Hercules}, true, true, true},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(::testing::Message() << c.adapters);
    EXPECT_EQ(crtc_answers(0x3B4), c.mono);
    EXPECT_EQ(crtc_answers(0x3D4), c.colour);
    // 3BAh is the status port of the monochrome side, so the retrace bit is tested only where a
    // controller answered at 3B4h.
    if (c.mono) {
      EXPECT_EQ(retrace_bit_toggles(), c.hercules);
    }
  }
}

TEST_F(PortsTest, StatusPortsShowRetracesSoEveryWaitEnds) {
  const uint16_t ports[] = {0x3DA, 0x3BA};
  // One card on the monochrome ports and one on the colour ports, so both status ports have an
  // adapter behind them.
  use({Adapter::Hercules, Adapter::CGA});
  for (uint16_t port : ports) {
    // Wait for display time to end, then for a horizontal or vertical retrace.
    int reads = 0;
    while ((machine->in8(port) & 0x01) != 0 && reads < 100) ++reads;
    while ((machine->in8(port) & 0x09) == 0 && reads < 100) ++reads;
    // Both loops above share one budget of 100 reads. A bit that never changes fails here instead
    // of hanging the test.
    EXPECT_LT(reads, 100) << std::hex << port;
    // A fresh budget for the vertical retrace: the first loop leaves a retrace already under way,
    // the second waits for the next one to begin.
    reads = 0;
    while ((machine->in8(port) & 0x08) != 0 && reads < 100) ++reads;
    while ((machine->in8(port) & 0x08) == 0 && reads < 100) ++reads;
    EXPECT_LT(reads, 100) << "vertical retrace on " << std::hex << port;
  }
}

using Step = std::function<void(pc::Machine&)>;

struct BlankCase {
  const char* what;
  AdapterPair adapters;
  // `on` is null in the rows where nothing is blanked, so it must be tested before it is called.
  Step off, on;
  bool blanks;  // false: the adapter has no such register, the picture stays
};

// A word written to a port puts its low byte there and its high byte in the next one, so 0008h
// sends 08h to 3B8h.
void mode_control_word(pc::Machine& m, uint16_t value) { m.out16(0x3B8, value); }

// Changes bit 3 alone, starting from the BIOS copy of the mode register, and keeps copy and port
// in step. After mode 3 the value 29h becomes 21h for off and 29h again for on.
void cga_video(pc::Machine& m, bool on) {
  uint8_t mode = m.memory.read8(pc::bda::kModeControl);
  mode = on ? (mode | 0x08) : (mode & 0xF7);
  m.memory.write8(pc::bda::kModeControl, mode);
  m.out8(0x3D8, mode);
}

void palette_source(pc::Machine& m, bool on) {
  m.in8(0x3BA);  // either status read resets the attribute flip-flop
  m.in8(0x3DA);
  // With the flip-flop reset, this byte is taken as an index, and its bit 5 turns the picture on.
  // Without the reset it could be taken as data for a register.
  m.out8(0x3C0, on ? 0x20 : 0x00);
}

// The low byte, 01h, is the register index for 3C4h and the high byte its value for 3C5h: 20h sets
// the screen-off bit, 00h clears the whole register.
void sequencer_screen(pc::Machine& m, bool on) { m.out16(0x3C4, on ? 0x0001 : 0x2001); }

void vga_bios_screen(pc::Machine& m, bool on) {
  pc::Registers r = with_ax(on ? 0x1200 : 0x1201);
  r.bx = 0x0036;
  m.interrupt(0x10, r);
}

TEST_F(PortsTest, ThePictureGoesOffAndOnThroughEachAdaptersRegisters) {
  const BlankCase cases[] = {
      {"MDA mode control", {Adapter::MDA},
       [](pc::Machine& m) { mode_control_word(m, 0x0000); },
       [](pc::Machine& m) { mode_control_word(m, 0x0008); }, true},
      {"Hercules graphics page", {Adapter::Hercules},
       [](pc::Machine& m) { m.out8(0x3B8, 0x02); }, [](pc::Machine& m) { m.out8(0x3B8, 0x0A); },
       true},
      {"CGA mode control", {Adapter::CGA}, [](pc::Machine& m) { cga_video(m, false); },
       [](pc::Machine& m) { cga_video(m, true); }, true},
      {"EGA palette source", {Adapter::EGAColour}, [](pc::Machine& m) { palette_source(m, false); },
       [](pc::Machine& m) { palette_source(m, true); }, true},
      {"EGA mono palette source", {Adapter::EGAMono},
       [](pc::Machine& m) { palette_source(m, false); },
       [](pc::Machine& m) { palette_source(m, true); }, true},
      {"VGA palette source", {Adapter::VGAColour}, [](pc::Machine& m) { palette_source(m, false); },
       [](pc::Machine& m) { palette_source(m, true); }, true},
      {"VGA sequencer", {Adapter::VGAColour}, [](pc::Machine& m) { sequencer_screen(m, false); },
       [](pc::Machine& m) { sequencer_screen(m, true); }, true},
      {"VGA BIOS 12h/36h", {Adapter::VGAColour}, [](pc::Machine& m) { vga_bios_screen(m, false); },
       [](pc::Machine& m) { vga_bios_screen(m, true); }, true},
      {"the MDA of a VGA + MDA once it shows", {Adapter::VGAColour, Adapter::MDA},
       [](pc::Machine& m) {
         pc::Registers r = with_ax(0x0007);
         // The mode set comes first because the VGA is active at the start; mode 7 hands the
         // display to the MDA, whose 3B8h then decides.
         m.interrupt(0x10, r);
         mode_control_word(m, 0x0000);
       },
       [](pc::Machine& m) { mode_control_word(m, 0x0008); }, true},
      // Registers an adapter does not have change nothing.
      {"CGA mode register on a VGA", {Adapter::VGAColour},
       [](pc::Machine& m) { m.out8(0x3D8, 0x21); }, nullptr, false},
      {"attribute controller on a CGA", {Adapter::CGA},
       [](pc::Machine& m) { palette_source(m, false); }, nullptr, false},
      {"attribute controller on an MCGA", {Adapter::MCGAColour},
       [](pc::Machine& m) { palette_source(m, false); }, nullptr, false},
      {"sequencer on an MCGA", {Adapter::MCGAColour},
       [](pc::Machine& m) { sequencer_screen(m, false); }, nullptr, false},
      {"MDA mode register on a CGA", {Adapter::CGA},
       [](pc::Machine& m) { mode_control_word(m, 0x0000); }, nullptr, false},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(c.what);
    // The picture must be on beforehand, or a step that does nothing could pass as one that
    // blanks.
    ASSERT_TRUE(machine->display_enabled());
    c.off(*machine);
    EXPECT_EQ(machine->display_enabled(), !c.blanks);
    // Calling an empty std::function throws, so rows without an `on` step stop here.
    if (c.on) {
      c.on(*machine);
      EXPECT_TRUE(machine->display_enabled());
    }
  }
}

TEST_F(PortsTest, AModeSetSwitchesThePictureBackOn) {
  palette_source(*machine, false);
  // The picture is now off by two separate registers, and the mode set has to undo both.
  sequencer_screen(*machine, false);
  ASSERT_FALSE(machine->display_enabled());
  call(*machine, 0x10, with_ax(0x0003));
  EXPECT_TRUE(machine->display_enabled());
}

struct ModeControlCase {
  uint8_t mode;
  uint8_t value;  // what the BIOS leaves in 3D8h and its copy at 0040:0065
};

TEST_F(PortsTest, CgaModeSetsLeaveTheirModeControlValue) {
  // Each value has bit 3 set, which keeps the picture on. Bit 5, blinking, is set in all of them
  // but mode 6.
  const ModeControlCase cases[] = {{0, 0x2C}, {1, 0x28}, {2, 0x2D}, {3, 0x29}, {4, 0x2A}, {6, 0x1E}};
  use({Adapter::CGA});
  for (const auto& c : cases) {
    call(*machine, 0x10, with_ax(c.mode));
    EXPECT_EQ(machine->memory.read8(pc::bda::kModeControl), c.value) << "mode " << int{c.mode};
    EXPECT_EQ(machine->in8(0x3D8), c.value) << "mode " << int{c.mode};
  }
}

struct BlinkCase {
  const char* what;
  AdapterPair adapters;
  Step bright, blink;
};

void attribute_mode(pc::Machine& m, uint8_t value) {
  m.in8(0x3DA);
  m.out8(0x3C0, 0x30);  // index 10h, picture kept on
  // The flip-flop has moved on after the index, so this second write to the same port is the value
  // of register 10h.
  m.out8(0x3C0, value);
}

TEST_F(PortsTest, BlinkFollowsTheModeControlBitOrTheAttributeController) {
  // On the mode control ports 09h and 29h differ only in bit 5, the blink bit, and both keep bit 3
  // so the picture stays on. In the attribute controller the blink bit is bit 3.
  const BlinkCase cases[] = {
      {"CGA 3D8h", {Adapter::CGA}, [](pc::Machine& m) { m.out8(0x3D8, 0x09); },
       [](pc::Machine& m) { m.out8(0x3D8, 0x29); }},
      {"MDA 3B8h", {Adapter::MDA}, [](pc::Machine& m) { m.out8(0x3B8, 0x09); },
       [](pc::Machine& m) { m.out8(0x3B8, 0x29); }},
      {"Hercules 3B8h", {Adapter::Hercules}, [](pc::Machine& m) { m.out8(0x3B8, 0x09); },
       [](pc::Machine& m) { m.out8(0x3B8, 0x29); }},
      {"VGA attribute mode control", {Adapter::VGAColour},
       [](pc::Machine& m) { attribute_mode(m, 0x00); },
       [](pc::Machine& m) { attribute_mode(m, 0x08); }},
  };
  for (const auto& c : cases) {
    use(c.adapters);
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(machine->blink_enabled());
    c.bright(*machine);
    EXPECT_FALSE(machine->blink_enabled());
    EXPECT_TRUE(machine->display_enabled());
    c.blink(*machine);
    EXPECT_TRUE(machine->blink_enabled());
  }
}

struct ToneCase {
  uint16_t divisor;
  // 1193180 divided by the count, rounded down: 1193180 / 1704 is 700.2, so 700.
  uint32_t hz;
};

TEST_F(PortsTest, SpeakerSoundsTheTimersFrequencyWhileItsGateIsOpen) {
  const ToneCase cases[] = {
      {1704, 700}, {1988, 600}, {2386, 500}, {1, 1193180},
      {0, 18},  // a count of 0 is 65536
  };
  for (const auto& c : cases) {
    start_tone(c.divisor);
    ASSERT_FALSE(machine->speaker.tones.empty());
    const pc::Tone& t = machine->speaker.tones.back();
    EXPECT_EQ(t.frequency_hz, c.hz) << "divisor " << c.divisor;
    EXPECT_EQ(t.end_us, 0u) << "still sounding";
    EXPECT_EQ(console->tones_started().back(), c.hz);
    clock->advance_ms(55);
    stop_tone();
    EXPECT_GE(machine->speaker.tones.back().end_us - machine->speaker.tones.back().start_us, 55000u);
  }
  // One entry for each start_tone, so loading a count behind a closed gate records nothing extra.
  EXPECT_EQ(machine->speaker.tones.size(), std::size(cases));
  EXPECT_FALSE(machine->speaker.sounding);
}

TEST_F(PortsTest, SpeakerTakesANewCountOnlyWhenItIsComplete) {
  start_tone(1704);
  // A new count while the speaker sounds: low byte, then high byte.
  machine->out8(0x43, 0xB6);
  // 1988 is 07C4h: C4h goes first and must wait for 07h.
  machine->out8(0x42, static_cast<uint8_t>(1988));
  EXPECT_EQ(machine->speaker.tones.size(), 1u) << "half a count changes nothing";
  machine->out8(0x42, static_cast<uint8_t>(1988 >> 8));
  ASSERT_EQ(machine->speaker.tones.size(), 2u);
  EXPECT_EQ(machine->speaker.tones[0].frequency_hz, 700u);
  // Completing the new count ends the old tone and opens a second entry, although the gate never
  // closed.
  EXPECT_NE(machine->speaker.tones[0].end_us, 0u);
  EXPECT_EQ(machine->speaker.tones[1].frequency_hz, 600u);

  // A command for the low byte alone: one write is the whole count.
  machine->out8(0x43, 0x96);
  machine->out8(0x42, 0xFF);
  EXPECT_EQ(machine->speaker.tones.back().frequency_hz, 1193180u / 0xFF);
  // Commands for other channels leave channel 2 alone.
  machine->out8(0x43, 0x36);
  // Channel 2 still expects a low byte alone, so 10h is a whole count and gives 74573 Hz.
  machine->out8(0x42, 0x10);
  EXPECT_EQ(machine->speaker.tones.back().frequency_hz, 1193180u / 0x10);

  stop_tone();
  EXPECT_EQ(machine->in8(0x61) & 0x03, 0);
  machine->out8(0x61, 0x01);  // the gate without the speaker data: silent
  EXPECT_FALSE(machine->speaker.sounding);
}

}  // namespace
