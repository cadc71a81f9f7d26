/*
 * Runs the video layer against emulated machines and checks how it finds their adapters, gives
 * them codes, switches between two cards and sets modes, pages and blinking. A test builds a
 * machine, calls the kv functions and compares the layer's own VideoState with the BIOS data area
 * and the adapter ports, since these have to agree after a change. The VideoState lives on between
 * calls, so the order of calls within a test is part of what it checks. Tests that use
 * start_screen find the layer already initialised; those that stay on the fixture's default
 * machine call init_screen themselves.
 */
#include "toolkit/lowlevel/display_adapter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios_data.h"
#include "platform/machine.h"
#include "screen_fixture.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"

namespace {

using kvtest::ScreenTest;
using A = pc::Adapter;

// The detection flags that are set, by name, so a failing row shows them.
std::string set_flags(const kv::VideoState& v) {
  // The names come out in the order of the add calls below, with one space between them, and no
  // set flag at all gives an empty string. The expected strings in the detection table must keep
  // this same order, or a correct detection fails.
  std::string out;
  auto add = [&](const char* name, int value) {
    if (!value) return;
    if (!out.empty()) out += ' ';
    out += name;
  };
  add("combination", v.combination_supported);
  add("mda_present", v.mda_present);
  add("mda_active", v.mda_active);
  add("cga_present", v.cga_present);
  add("cga_active", v.cga_active);
  add("ega_present", v.ega_present);
  add("ega_active", v.ega_active);
  add("ega_colour", v.ega_colour_mode);
  add("vga_active", v.vga_active);
  add("hercules_present", v.hercules_present);
  add("hercules_active", v.hercules_active);
  add("enhanced", v.enhanced_active);
  add("mono", v.mono);
  return out;
}

// One machine and the exact text set_flags must give for it; second is None for a machine with a
// single card.
struct DetectionCase {
  A adapter, second;
  const char* flags;
};

// Every profile the layer emulates, alone and in the usual pairs: what the
// display-combination call, the EGA information, the CRT controller probes
// and the Hercules sync test find.
TEST_F(ScreenTest, DetectionFindsTheAdaptersOfEveryProfile) {
  // The first adapter of a pair is the active one and the second is merely present. VGA with MDA
  // gives vga_active and mda_present, while MDA with VGA gives mda_active and mono, and vga_active
  // is gone.
  const DetectionCase cases[] = {
      {A::VGAColour, A::None, "combination ega_colour vga_active enhanced"},
      {A::VGAMono, A::None, "combination vga_active enhanced mono"},
      {A::MCGAColour, A::None, "combination vga_active enhanced"},
      {A::EGAColour, A::None, "ega_present ega_active ega_colour enhanced"},
      {A::EGAMono, A::None, "ega_present ega_active enhanced"},
      {A::CGA, A::None, "cga_present cga_active"},
      {A::MDA, A::None, "mda_present mda_active"},
      {A::Hercules, A::None, "hercules_present hercules_active"},
      {A::Hercules, A::CGA, "cga_present hercules_present hercules_active"},
      {A::EGAColour, A::MDA, "mda_present ega_present ega_active ega_colour enhanced"},
      {A::VGAColour, A::MDA, "combination mda_present ega_colour vga_active enhanced"},
      {A::MDA, A::VGAColour, "combination mda_present mda_active ega_colour mono"},
  };
  for (const auto& c : cases) {
    pc::MachineProfile p;
    p.adapter = c.adapter;
    p.second_adapter = c.second;
    make_machine(p);
    // Starting each row from a reset state keeps flags found for the previous profile out of this
    // row's string.
    kv::reset_video_state();
    kv::detect_display_adapters();
    // set_flags returns a std::string, so this compares the text with the table's literal and not
    // two pointers.
    EXPECT_EQ(set_flags(video()), c.flags)
        << "adapter " << static_cast<int>(c.adapter) << " second " << static_cast<int>(c.second);
  }
}

TEST_F(ScreenTest, CrtControllerProbePutsTheRegisterBack) {
  start_screen(A::Hercules, A::CGA);
  // The values are written after start_screen, so only the detection below can disturb them. They
  // differ between the two controllers, so a probe that put one card's value back into the other
  // would fail as well. On a 6845 register 0x0F is the low byte of the cursor address, so a test
  // value left there would move the cursor.
  machine->video_ports.crtc_mono[0x0F] = 0x12;
  machine->video_ports.crtc_colour[0x0F] = 0x34;
  kv::detect_display_adapters();
  EXPECT_EQ(machine->video_ports.crtc_mono[0x0F], 0x12);
  EXPECT_EQ(machine->video_ports.crtc_colour[0x0F], 0x34);
}

// chipset goes into the machine profile and prefer_colour into the call; the last three fields are
// the outputs expected from it, in the order of its parameters.
struct IdentifyCase {
  const char* name;
  A adapter, second;
  uint8_t chipset;
  int prefer_colour;
  int adapter_code, second_code, display_type;
};

TEST_F(ScreenTest, IdentifiedAdapterCodesAndDisplays) {
  // Chipsets 1, 2 and 3 turn the plain VGA code 5 into 8, 16 and 32, while an unknown one falls
  // back to 5. Preferring colour matters only with a suitable second card: Hercules with CGA gives
  // 80, 2 and display 1 without it, but 2, 80 and display 2 with it. An MDA alone stays at code 1
  // either way.
  const IdentifyCase cases[] = {
      {"VGA", A::VGAColour, A::None, 0, 0, 5, 0, 5},
      {"VGA Tseng", A::VGAColour, A::None, 1, 0, 8, 0, 5},
      {"VGA Paradise", A::VGAColour, A::None, 2, 0, 16, 0, 5},
      {"VGA Video Seven", A::VGAColour, A::None, 3, 0, 32, 0, 5},
      {"VGA unknown chipset", A::VGAColour, A::None, 4, 0, 5, 0, 5},
      {"VGA mono", A::VGAMono, A::None, 0, 0, 5, 0, 4},
      {"MCGA", A::MCGAColour, A::None, 0, 0, 4, 0, 5},
      {"EGA colour", A::EGAColour, A::None, 0, 0, 3, 0, 3},
      {"EGA mono", A::EGAMono, A::None, 0, 0, 3, 0, 1},
      {"CGA", A::CGA, A::None, 0, 0, 2, 0, 2},
      {"MDA", A::MDA, A::None, 0, 0, 1, 0, 1},
      {"MDA preferring colour, no second card", A::MDA, A::None, 0, 1, 1, 0, 1},
      {"HGC", A::Hercules, A::None, 0, 0, 80, 0, 1},
      {"HGC+", A::HerculesPlus, A::None, 0, 0, 81, 0, 1},
      {"InColor", A::HerculesInColor, A::None, 0, 0, 82, 0, 3},
      {"HGC with CGA", A::Hercules, A::CGA, 0, 0, 80, 2, 1},
      {"HGC with CGA preferring colour", A::Hercules, A::CGA, 0, 1, 2, 80, 2},
      {"MDA with EGA preferring colour", A::MDA, A::EGAColour, 0, 1, 3, 1, 3},
      {"CGA with MDA preferring colour", A::CGA, A::MDA, 0, 1, 2, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::MachineProfile p;
    p.adapter = c.adapter;
    p.second_adapter = c.second;
    p.svga_chipset = c.chipset;
    start_screen(p);
    // 99 is no code in the table, so an output the call forgets to write shows up as a failure.
    // Zero would not do, because it is the expected second code of a single-card machine.
    uint8_t adapter = 99, second = 99, type = 99;
    kv::identify_display_adapter(adapter, second, type, c.prefer_colour);
    EXPECT_EQ(adapter, c.adapter_code);
    EXPECT_EQ(second, c.second_code);
    EXPECT_EQ(type, c.display_type);
  }
}

TEST_F(ScreenTest, PreferringColourSwitchesFromHerculesToTheCga) {
  start_screen(A::Hercules, A::CGA);
  uint8_t adapter = 0, second = 0, type = 0;
  kv::identify_display_adapter(adapter, second, type, 1);
  EXPECT_EQ(adapter, kv::ADAPTER_CGA);
  EXPECT_EQ(second, kv::ADAPTER_HGC);
  // Preferring colour does more than swap the codes: the machine itself now runs on the other
  // card, in mode 3.
  EXPECT_EQ(machine->active_adapter(), A::CGA);
  EXPECT_EQ(machine->memory.read8(pc::bda::kVideoMode), 3);
  // Bits 4 and 5 of the equipment byte hold the initial video mode: 0x20 is 80-column colour, 0x10
  // is 40-column colour and 0x30 is monochrome.
  EXPECT_EQ(machine->memory.read8(pc::bda::kEquipment) & 0x30, 0x20);
  EXPECT_EQ(video().cga_active, 1);
  EXPECT_EQ(video().hercules_active, 0);
  EXPECT_EQ(video().screen_segment, 0xB800);
}

TEST_F(ScreenTest, PreferringColourSwitchesFromMdaToAnEgaInColourMode) {
  start_screen(A::MDA, A::EGAColour);
  uint8_t adapter = 0, second = 0, type = 0;
  kv::identify_display_adapter(adapter, second, type, 1);
  EXPECT_EQ(machine->active_adapter(), A::EGAColour);
  // Both bits clear stand for an adapter with its own BIOS, so an EGA does not get the 0x20 of a
  // CGA here.
  EXPECT_EQ(machine->memory.read8(pc::bda::kEquipment) & 0x30, 0x00);
  EXPECT_EQ(video().ega_active, 1);
  EXPECT_EQ(video().enhanced_active, 1);
  EXPECT_EQ(video().mda_active, 0);
}

TEST_F(ScreenTest, RestoreAdapterPutsBackWhatTheSwitchFound) {
  start_screen(A::Hercules, A::CGA);
  const uint8_t equipment = machine->memory.read8(pc::bda::kEquipment);
  // Two different pages, neither of them 0, let the test tell a restored page from the 0 that the
  // switch sets, and the display page from the write page.
  kv::select_display_page(1);
  kv::select_write_page(2);

  kv::switch_adapter(kv::SWITCH_TO_COLOUR_80);
  EXPECT_EQ(video().display_page, 0);
  EXPECT_EQ(video().write_page, 0);
  EXPECT_EQ(video().write_page_address, kv::make_far_pointer(0xB800, 0));
  EXPECT_EQ(machine->active_adapter(), A::CGA);

  // The restore has to bring back the hardware side (equipment byte, mode 7, active card) and the
  // layer's side (flags, pages, addresses) together. Write page 2 lies at offset 2 * 4096 =
  // 0x2000, now in segment 0xB000 again.
  kv::restore_adapter();
  EXPECT_EQ(machine->memory.read8(pc::bda::kEquipment), equipment);
  EXPECT_EQ(machine->memory.read8(pc::bda::kVideoMode), 7);
  EXPECT_EQ(machine->active_adapter(), A::Hercules);
  EXPECT_EQ(video().hercules_active, 1);
  EXPECT_EQ(video().cga_active, 0);
  EXPECT_EQ(video().display_page, 1);
  EXPECT_EQ(video().write_page, 2);
  EXPECT_EQ(video().write_page_address, kv::make_far_pointer(0xB000, 2 * 4096));
}

TEST_F(ScreenTest, FortyColumnSwitchSetsMode1) {
  start_screen(A::Hercules, A::CGA);
  // Mode 1 is 40-column colour text, so the equipment bits become 0x10 and not the 0x20 of the
  // 80-column switch.
  kv::switch_adapter(kv::SWITCH_TO_COLOUR_40);
  EXPECT_EQ(machine->memory.read8(pc::bda::kVideoMode), 1);
  EXPECT_EQ(machine->memory.read8(pc::bda::kEquipment) & 0x30, 0x10);
  EXPECT_EQ(video().columns, 40);
  EXPECT_EQ(video().cga_active, 1);
}

TEST_F(ScreenTest, SwitchWithUnknownBitsAndRestoreWithoutSwitchChangeNothing) {
  start_screen(A::Hercules, A::CGA);
  const uint8_t equipment = machine->memory.read8(pc::bda::kEquipment);
  // 0x40 selects no adapter, so the Hercules stays active. The restore after it has no switch to
  // undo and must not write stale values over the equipment byte.
  kv::switch_adapter(0x40);
  EXPECT_EQ(video().hercules_active, 1);
  kv::restore_adapter();
  EXPECT_EQ(machine->memory.read8(pc::bda::kEquipment), equipment);
  EXPECT_EQ(machine->active_adapter(), A::Hercules);
  EXPECT_EQ(video().hercules_active, 1);
}

// ---- Start-up ------------------------------------------------------------------

TEST_F(ScreenTest, InitScreenRecordsTheStartUpState) {
  // The return value is the mode found at start-up.
  EXPECT_EQ(kv::init_screen(), 3);
  const kv::VideoState& v = video();
  EXPECT_EQ(v.startup_mode, 3);
  EXPECT_EQ(v.startup_columns, 80);
  EXPECT_EQ(v.columns, 80);
  EXPECT_EQ(v.rows, 25);
  // A page takes 4096 bytes, although 80 * 25 cells of two bytes fill only 4000, so page addresses
  // must be worked out from this value and not from the cell count.
  EXPECT_EQ(v.page_bytes, 4096);
  EXPECT_EQ(v.screen_segment, 0xB800);
  EXPECT_EQ(v.mono, 0);
  EXPECT_EQ(v.startup_cursor_start, 6);
  EXPECT_EQ(v.startup_cursor_end, 7);
  // The start line is in the high byte and the end line in the low byte: 6 and 7 give 0x0607.
  EXPECT_EQ(v.saved_cursor_lines, 0x0607);
  EXPECT_EQ(v.blink_enabled, 1);
  EXPECT_EQ(v.display_page_address, kv::make_far_pointer(0xB800, 0));
}

TEST_F(ScreenTest, InitScreenOnAMonochromeCard) {
  start_screen(A::MDA);
  const kv::VideoState& v = video();
  EXPECT_EQ(v.startup_mode, 7);
  EXPECT_EQ(v.screen_segment, 0xB000);
  EXPECT_EQ(v.mono, 1);
  EXPECT_EQ(v.page_bytes, 4096);
  EXPECT_EQ(v.rows, 25);
  EXPECT_EQ(v.saved_cursor_lines, 0x0B0C);
}

TEST_F(ScreenTest, InitDisplayClearsTheScreenInTheExitColoursWhenTheModeStays) {
  kv::init_screen();
  // 2000 cells are one full 80 by 25 page. A cell word has the character in its low byte and the
  // attribute in its high byte, so 0x4E41 is an 'A' in attribute 0x4E, and neither half can pass
  // for the blank in 0x1E expected later.
  fill_video(0xB800, 0, 2000, 0x4E41);
  kv::select_display_page(1);
  kv::user().exit_colours = 0x1E;
  kv::init_display();
  EXPECT_EQ(video().display_page, 0);
  EXPECT_EQ(video().adapter, kv::ADAPTER_VGA);
  EXPECT_EQ(pc::screen_row(*machine, 12), std::string(80, ' '));
  EXPECT_EQ(attribute_at(40, 12), 0x1E);
  // With blinking off, bit 7 of an attribute selects a bright background and no longer makes the
  // character blink.
  EXPECT_FALSE(machine->blink_enabled()) << "bright backgrounds";
  EXPECT_EQ(video().blink_enabled, 0);
}

TEST_F(ScreenTest, InitDisplayLeavesAnMdaScreenAlone) {
  start_screen(A::MDA);
  fill_video(0xB000, 0, 2000, 0x0741);
  kv::init_display();
  // The text survives, but the port value below has the blink bit 0x20 clear, so blinking is
  // turned off even where the screen is not cleared.
  EXPECT_EQ(text_at(0, 0, 3), "AAA");
  EXPECT_EQ(machine->video_ports.mode_control_mono, 0x09);
  EXPECT_EQ(video().adapter, kv::ADAPTER_MDA);
}

TEST_F(ScreenTest, InitDisplayWithColorOptionUsesTheCgaOfAHerculesMachine) {
  start_screen(A::Hercules, A::CGA);
  // The option has to be set before init_display, since that call picks the adapter. Without it
  // the Hercules would stay the active card.
  kv::config().display_options = 0x10;  // /COLOR
  kv::init_display();
  EXPECT_EQ(video().adapter, kv::ADAPTER_CGA);
  EXPECT_EQ(video().second_adapter, kv::ADAPTER_HGC);
  EXPECT_EQ(machine->active_adapter(), A::CGA);
  EXPECT_EQ(video().mode, 3);
  EXPECT_EQ(machine->video_ports.mode_control_colour, 0x09);
}

TEST_F(ScreenTest, InitDisplaySetsTextModeWhenAnotherModeIsInForce) {
  kv::init_screen();
  // Mode 0x13 is a graphics mode in segment 0xA000, so init_display cannot simply keep it and must
  // set mode 3, which also moves the screen segment back.
  kv::select_video_mode(0x13);
  EXPECT_EQ(video().screen_segment, 0xA000);
  kv::init_display();
  EXPECT_EQ(machine->memory.read8(pc::bda::kVideoMode), 3);
  EXPECT_EQ(video().screen_segment, 0xB800);
}

// ---- Modes, pages, blinking ------------------------------------------------------

TEST_F(ScreenTest, ModeAboveNineteenIsRefusedAndLeavesTheState) {
  kv::init_screen();
  // Writing the BIOS byte directly changes the mode in force without a mode set. The call with -1
  // then meets 0x6A, which is above 19 (0x13), returns -1 and keeps the recorded mode 3 and its
  // segment.
  machine->memory.write8(pc::bda::kVideoMode, 0x6A);
  EXPECT_EQ(kv::select_video_mode(-1), -1);
  EXPECT_EQ(video().mode, 3);
  EXPECT_EQ(video().screen_segment, 0xB800);
}

TEST_F(ScreenTest, ModeSetReadsTheGeometryBack) {
  start_screen(A::CGA);
  EXPECT_EQ(kv::select_video_mode(1), 1);
  EXPECT_EQ(video().columns, 40);
  EXPECT_EQ(video().rows, 25);
  EXPECT_EQ(video().screen_segment, 0xB800);
}

TEST_F(ScreenTest, PagesSetTheirAddresses) {
  kv::init_screen();
  // Page 2 starts at 2 * 4096 = 0x2000. The write page is separate: choosing page 1 for it moves
  // only its own address, to 0x1000, and the BIOS still shows page 2.
  kv::select_display_page(2);
  EXPECT_EQ(machine->memory.read8(pc::bda::kActivePage), 2);
  EXPECT_EQ(video().display_page_address, kv::make_far_pointer(0xB800, 0x2000));
  kv::select_write_page(1);
  EXPECT_EQ(video().write_page_address, kv::make_far_pointer(0xB800, 0x1000));
  EXPECT_EQ(machine->memory.read8(pc::bda::kActivePage), 2) << "no BIOS call for the write page";
}

// port_value is the whole byte expected in the mode-control register, not just the blink bit.
struct CgaBlinkCase {
  int mode, on;
  uint8_t port_value;
};

// Only the mode-control register of the CGA changes, and in graphics modes
// not even that.
TEST_F(ScreenTest, BlinkOnACgaWritesTheModeControlRegisterByMode) {
  // On and off differ only in bit 5 (0x20): mode 3 gives 0x29 or 0x09. The low bits follow the
  // mode, with bit 0 for 80 columns, bit 2 for black and white and bit 3 for video on, so mode 0
  // gives 0x2C and mode 2 gives 0x2D.
  const CgaBlinkCase cases[] = {
      {0, 1, 0x2C}, {1, 1, 0x28}, {2, 1, 0x2D}, {3, 1, 0x29},
      {0, 0, 0x0C}, {1, 0, 0x08}, {2, 0, 0x0D}, {3, 0, 0x09},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " blink " << c.on);
    start_screen(A::CGA);
    kv::select_video_mode(c.mode);
    // 0x55 is none of the expected values, so a match proves that set_blink wrote the port. It has
    // to go in after the mode is selected, so that only set_blink can replace it.
    machine->video_ports.mode_control_colour = 0x55;
    const uint8_t mono_before = machine->video_ports.mode_control_mono;
    kv::set_blink(c.on);
    EXPECT_EQ(machine->video_ports.mode_control_colour, c.port_value);
    EXPECT_EQ(machine->video_ports.mode_control_mono, mono_before);
    EXPECT_EQ(video().blink_enabled, c.on);
  }
  start_screen(A::CGA);
  kv::select_video_mode(4);
  machine->video_ports.mode_control_colour = 0x55;
  kv::set_blink(0);
  EXPECT_EQ(machine->video_ports.mode_control_colour, 0x55) << "graphics mode: nothing written";
}

TEST_F(ScreenTest, BlinkOnMonochromeAndEnhancedAdapters) {
  // A Hercules blinks through the monochrome mode-control port, where again only bit 0x20 changes;
  // for the EGA the test looks at the machine's blink state instead.
  start_screen(A::Hercules);
  kv::set_blink(0);
  EXPECT_EQ(machine->video_ports.mode_control_mono, 0x09);
  kv::set_blink(1);
  EXPECT_EQ(machine->video_ports.mode_control_mono, 0x29);

  start_screen(A::EGAColour);
  kv::set_blink(0);
  EXPECT_FALSE(machine->blink_enabled());
  kv::set_blink(1);
  EXPECT_TRUE(machine->blink_enabled());
}

TEST_F(ScreenTest, CellAttributeUnderTheCursor) {
  kv::init_screen();
  // Row 3, column 7 lies at byte offset (3 * 80 + 7) * 2 = 494. The interrupt below is the BIOS
  // call that sets the cursor, with the row in DH and the column in DL, so 0x0307 puts it on this
  // cell.
  machine->memory.write16(pc::linear_address(pc::make_far(0xB800, (3 * 80 + 7) * 2)), 0x4E41);
  pc::Registers r;
  r.ax = 0x0200;
  r.dx = 0x0307;
  machine->interrupt(0x10, r);
  EXPECT_EQ(kv::read_cell_attribute(), 0x4E);
}

}  // namespace
