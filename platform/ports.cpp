// The I/O ports the system touches: the CRT controllers, status and mode
// registers of the display adapters, the EGA/VGA attribute controller and
// sequencer, and the speaker's timer channel and gate.

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace pc {

namespace {

bool has_mono_crtc(const MachineProfile& p) {
  auto mono = [](Adapter a) {
    return a == Adapter::MDA || is_hercules(a) || a == Adapter::EGAMono || a == Adapter::VGAMono;
  };
  return mono(p.adapter) || mono(p.second_adapter);
}

bool has_colour_crtc(const MachineProfile& p) {
  auto colour = [](Adapter a) {
    return a == Adapter::CGA || a == Adapter::EGAColour || a == Adapter::VGAColour ||
           a == Adapter::MCGAColour;
  };
  return colour(p.adapter) || colour(p.second_adapter);
}

bool has_hercules(const MachineProfile& p) {
  return is_hercules(p.adapter) || is_hercules(p.second_adapter);
}

bool has_enhanced(const MachineProfile& p) {
  auto e = [](Adapter a) { return is_ega(a) || a == Adapter::VGAColour || a == Adapter::VGAMono; };
  return e(p.adapter) || e(p.second_adapter);
}

constexpr uint32_t kTimerHz = 1193180;

}  // namespace

uint8_t Machine::in8(uint16_t port) {
  VideoPorts& v = video_ports;
  switch (port) {
    case 0x3B5:
      return has_mono_crtc(profile) ? v.crtc_mono[v.crtc_index_mono & 31] : 0xFF;
    case 0x3D5:
      return has_colour_crtc(profile) ? v.crtc_colour[v.crtc_index_colour & 31] : 0xFF;
    case 0x3BA: {
      if (!has_mono_crtc(profile)) return 0xFF;
      // Horizontal and vertical retrace toggle with every read, so every
      // wait for them ends; only a Hercules card shows its vertical sync in
      // bit 7.
      uint32_t n = v.status_reads++;
      uint8_t value = static_cast<uint8_t>((n & 1) | ((n >> 1 & 1) << 3));
      if (has_hercules(profile)) {
        value |= static_cast<uint8_t>((n >> 2 & 1) << 7);
      } else {
        value |= 0x80;
      }
      v.attribute_flipflop = false;
      return value;
    }
    case 0x3DA: {
      if (!has_colour_crtc(profile)) return 0xFF;
      uint32_t n = v.status_reads++;
      v.attribute_flipflop = false;
      return static_cast<uint8_t>((n & 1) | ((n >> 1 & 1) << 3));
    }
    case 0x3B8: return v.mode_control_mono;
    case 0x3D8: return v.mode_control_colour;
    case 0x3C5:
      if (!has_enhanced(profile)) return 0xFF;
      return v.sequencer_index == 1 ? v.sequencer_clocking : 0;
    case 0x61: return speaker.port61;
    default: return 0xFF;
  }
}

void Machine::out8(uint16_t port, uint8_t value) {
  VideoPorts& v = video_ports;
  if (port >= 0x3B0 && port <= 0x3DF) ++display_port_writes_;
  switch (port) {
    case 0x3B4: v.crtc_index_mono = value; return;
    case 0x3B5:
      if (has_mono_crtc(profile)) v.crtc_mono[v.crtc_index_mono & 31] = value;
      return;
    case 0x3D4: v.crtc_index_colour = value; return;
    case 0x3D5:
      if (has_colour_crtc(profile)) v.crtc_colour[v.crtc_index_colour & 31] = value;
      return;
    case 0x3B8:
      if (has_mono_crtc(profile)) v.mode_control_mono = value;
      return;
    case 0x3B9: return;
    case 0x3BF: v.hercules_config = value; return;
    case 0x3D8:
      if (has_colour_crtc(profile)) v.mode_control_colour = value;
      return;
    case 0x3D9: v.colour_select = value; return;
    case 0x3C0:
      if (!has_enhanced(profile)) return;
      if (!v.attribute_flipflop) {
        // An index write; bit 5 (palette address source) off blanks the picture.
        v.palette_source = (value & 0x20) != 0;
        v.attribute_index = value & 0x1F;
      } else if (v.attribute_index == 0x10) {
        attribute_blink_ = (value & 0x08) != 0;
      }
      v.attribute_flipflop = !v.attribute_flipflop;
      return;
    case 0x3C4:
      if (has_enhanced(profile)) v.sequencer_index = value;
      return;
    case 0x3C5:
      // Sequencer register 1, bit 5 (screen off) blanks an EGA or VGA.
      if (has_enhanced(profile) && v.sequencer_index == 1) v.sequencer_clocking = value;
      return;
    case 0x43:
      // A command for channel 2 (bits 7-6 = 10) that names an access mode
      // (bits 5-4 not 00, which would latch the count) starts a new count.
      if ((value & 0xC0) == 0x80 && (value & 0x30) != 0) {
        speaker.timer_command = value;
        speaker.low_byte_next = true;
      }
      return;
    case 0x42: {
      // The timer takes a new count only once it is complete: after the
      // high byte in low-then-high mode, after the one byte otherwise.
      // A one-byte mode zeroes the other byte of the count.
      uint8_t access = (speaker.timer_command >> 4) & 3;
      if (access == 1) {
        speaker.divisor = value;
      } else if (access == 2) {
        speaker.divisor = static_cast<uint16_t>(value << 8);
      } else if (speaker.low_byte_next) {
        speaker.divisor = static_cast<uint16_t>((speaker.divisor & 0xFF00) | value);
        speaker.low_byte_next = false;
        return;  // the high byte is still to come
      } else {
        speaker.divisor = static_cast<uint16_t>((speaker.divisor & 0x00FF) | (value << 8));
        speaker.low_byte_next = true;
      }
      speaker_changed();
      return;
    }
    case 0x61:
      speaker.port61 = value;
      speaker_changed();
      return;
    default: return;
  }
}

void Machine::speaker_changed() {
  bool on = (speaker.port61 & 3) == 3;
  // A count of 0 is the timer's largest, 65536.
  uint32_t count = speaker.divisor != 0 ? speaker.divisor : 0x10000;
  uint32_t frequency = on ? kTimerHz / count : 0;
  uint64_t now = clock_->now().monotonic_us;
  if (speaker.sounding && (!on || speaker.tones.back().frequency_hz != frequency)) {
    speaker.tones.back().end_us = now;
    speaker.sounding = false;
    console_->speaker(*this, false, 0);
  }
  if (on && !speaker.sounding) {
    speaker.tones.push_back(Tone{frequency, now, 0});
    speaker.sounding = true;
    console_->speaker(*this, true, frequency);
  }
}

}  // namespace pc
