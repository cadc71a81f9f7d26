#pragma once
// Whether a resident usage meter is loaded: the install check of its
// multiplex interrupt, as KVSHELL makes it before every hand-over. No
// meter exists on Linux, so the layer answers "not installed" unless a
// test installs its stand-in.

namespace kv {

// 1 when the meter answers its install check, else 0.
int resident_meter_present();

}  // namespace kv
