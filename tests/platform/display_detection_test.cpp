/*
 * Builds emulated machines with different display adapters and checks what identify_displays and
 * identify_svga_chipset answer for them. A test fills a MachineProfile, passes it to make_machine
 * and then queries the fixture's machine, so a changed profile has no effect until make_machine
 * runs again. The display answer follows the machine's present state as well as its profile: a
 * mode set through int 10h can change which card is the active one.
 */
#include "platform/display_detection.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/registers.h"
#include "support/machine_fixture.h"

namespace {

using kvtest::MachineTest;

struct DetectionCase {
  const char* name;
  pc::Adapter adapter, second;
  pc::DisplayIdentity expected;
};

// Every adapter answers with its subsystem and the display it drives;
// Hercules cards have bit 7 set.
TEST_F(MachineTest, DisplayIdentityDescribesBothAdaptersOfTheProfile) {
  using A = pc::Adapter;
  const DetectionCase cases[] = {
      {"VGA colour", A::VGAColour, A::None, {0x05, 5, 0x00, 0}},
      {"VGA mono", A::VGAMono, A::None, {0x05, 4, 0x00, 0}},
      {"MCGA colour", A::MCGAColour, A::None, {0x04, 5, 0x00, 0}},
      {"EGA colour", A::EGAColour, A::None, {0x03, 3, 0x00, 0}},
      {"EGA mono", A::EGAMono, A::None, {0x03, 1, 0x00, 0}},
      {"CGA", A::CGA, A::None, {0x02, 2, 0x00, 0}},
      {"MDA", A::MDA, A::None, {0x01, 1, 0x00, 0}},
      {"HGC", A::Hercules, A::None, {0x80, 1, 0x00, 0}},
      {"HGC+", A::HerculesPlus, A::None, {0x81, 1, 0x00, 0}},
      {"InColor", A::HerculesInColor, A::None, {0x82, 3, 0x00, 0}},
      {"HGC with CGA", A::Hercules, A::CGA, {0x80, 1, 0x02, 2}},
      {"EGA with MDA", A::EGAColour, A::MDA, {0x03, 3, 0x01, 1}},
  };
  for (const auto& c : cases) {
    // The checks below read the same for every row, so the trace is what names the adapter in a
    // failure.
    SCOPED_TRACE(c.name);
    pc::MachineProfile p;
    p.adapter = c.adapter;
    p.second_adapter = c.second;
    make_machine(p);
    pc::DisplayIdentity id = pc::identify_displays(*machine);
    EXPECT_EQ(id.active_subsystem, c.expected.active_subsystem);
    EXPECT_EQ(id.active_display, c.expected.active_display);
    EXPECT_EQ(id.alternate_subsystem, c.expected.alternate_subsystem);
    EXPECT_EQ(id.alternate_display, c.expected.alternate_display);
  }
}

TEST_F(MachineTest, ActiveAdapterFollowsAModeSetOnTheOtherCard) {
  pc::MachineProfile p;
  p.adapter = pc::Adapter::Hercules;
  p.second_adapter = pc::Adapter::CGA;
  make_machine(p);
  pc::Registers r;
  r.ax = 0x0003;  // mode 3: only the CGA has it
  // AH = 0 sets the mode given in AL. This must run before the query: it makes the second card
  // active and turns the Hercules into the alternate.
  machine->interrupt(0x10, r);
  pc::DisplayIdentity id = pc::identify_displays(*machine);
  EXPECT_EQ(id.active_subsystem, pc::kSubsystemCGA);
  EXPECT_EQ(id.alternate_subsystem, pc::kSubsystemHGC);
}

TEST_F(MachineTest, ChipsetIsAnsweredOnlyForAVga) {
  pc::MachineProfile p;
  // The adapter stays at the profile's default, which has to be a VGA for the 2 to come back.
  p.svga_chipset = 2;
  make_machine(p);
  EXPECT_EQ(pc::identify_svga_chipset(*machine), 2);
  // svga_chipset is still 2 here, so the 0 comes from the adapter alone.
  p.adapter = pc::Adapter::EGAColour;
  make_machine(p);
  EXPECT_EQ(pc::identify_svga_chipset(*machine), 0);
  p.adapter = pc::Adapter::VGAColour;
  p.svga_chipset = 9;  // no chipset the routine knows
  make_machine(p);
  EXPECT_EQ(pc::identify_svga_chipset(*machine), 0);
}

}  // namespace
