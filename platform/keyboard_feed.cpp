#include "platform/keyboard_feed.h"

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Keys typed ahead beyond the BIOS ring and this many more are lost, as
// a full PC keyboard buffer loses them.
constexpr size_t kMaxHeldKeys = 64;
constexpr uint8_t kInsertBit = 0x80;

}  // namespace

bool deliver_key(Machine& m, uint16_t key_word) {
  if (!m.push_key(key_word)) return false;
  // The program sees the flag and the key together: it cannot look in
  // between.
  if (key_word == 0x5200) {
    uint8_t flags = m.memory.read8(bda::kShiftFlags);
    m.memory.write8(bda::kShiftFlags, static_cast<uint8_t>(flags ^ kInsertBit));
  }
  return true;
}

void apply_mouse_report(Machine& m, const MouseReport& report) {
  if (!m.mouse.installed) return;
  m.mouse.host_move_cell(report.column, report.row);
  if (report.kind == MouseReport::Kind::Press) {
    m.mouse.host_button(report.button, true);
  } else if (report.kind == MouseReport::Kind::Release) {
    if (report.button < 0) {
      for (int b = 0; b < 3; ++b) m.mouse.host_button(b, false);
    } else {
      m.mouse.host_button(report.button, false);
    }
  }
}

KeyboardFeed::KeyboardFeed(KeyDecoder decoder, int escape_timeout_ms)
    : decoder_(std::move(decoder)), escape_timeout_ms_(escape_timeout_ms) {}

void KeyboardFeed::deliver_held(Machine& m) {
  while (!held_.empty() && deliver_key(m, held_.front())) held_.pop_front();
}

void KeyboardFeed::queue_key(Machine& m, uint16_t key_word) {
  if (held_.empty() && deliver_key(m, key_word)) return;
  if (held_.size() < kMaxHeldKeys) held_.push_back(key_word);
}

void KeyboardFeed::feed(Machine& m, std::string_view bytes, bool final) {
  deliver_held(m);
  pending_.append(bytes);
  size_t used = 0;
  while (used < pending_.size()) {
    Decoded d = decoder_.decode(std::string_view(pending_).substr(used), final);
    if (d.status == DecodeStatus::NeedMore) break;
    used += d.length > 0 ? d.length : 1;
    if (d.status == DecodeStatus::Rejected) continue;
    if (d.mouse) apply_mouse_report(m, *d.mouse);
    if (d.key) queue_key(m, *d.key);
  }
  pending_.erase(0, used);
}

bool KeyboardFeed::pump(Machine& m, ByteSource& source, int timeout_ms) {
  deliver_held(m);
  std::string bytes;
  ByteSource::Result result = source.read(bytes, timeout_ms);
  if (result == ByteSource::Result::Closed) {
    feed(m, bytes, true);
    return false;
  }
  feed(m, bytes, false);
  // A sequence has begun: wait a moment for its rest before taking it as
  // it stands (a lone Esc).
  while (!pending_.empty()) {
    bytes.clear();
    result = source.read(bytes, escape_timeout_ms_);
    if (result == ByteSource::Result::Data) {
      feed(m, bytes, false);
      continue;
    }
    if (result == ByteSource::Result::Interrupted) continue;
    feed(m, bytes, true);
    if (result == ByteSource::Result::Closed) return false;
  }
  return true;
}

}  // namespace pc
