/*
 * Builds a machine and installs it last, once its console and drive are set; the raw pointers to
 * clock and console are taken before their unique_ptrs are moved away.
 */
#include "support/machine_fixture.h"

#include "platform/dos.h"

namespace kvtest {

void MachineTest::make_machine(const pc::MachineProfile& profile) {
  auto fake = std::make_unique<pc::FakeClock>(2026, 3, 14, 10, 30, 0);
  clock = fake.get();
  auto m = std::make_unique<pc::Machine>(profile, std::move(fake));
  auto headless = std::make_unique<pc::HeadlessConsole>();
  console = headless.get();
  m->set_console(std::move(headless));
  dos::Settings settings;
  settings.drives['C'] = drive_c.path();
  m->set_dos_settings(settings);
  machine = &pc::install_machine(std::move(m));
}

}  // namespace kvtest
