/*
 * Passes the signed-on user's data to a resident meter through far memory. hand_over_to_meter
 * checks by interrupt that the meter is there, asks for the address of its area, pokes the fields
 * the switches select and ends with signal_meter, which raises the ready byte. hook_hand_over
 * picks the switches for each occasion and reaches the shell through install_meter_hand_over. The
 * user record carries the meter's break mode from one hand-over to a later one.
 */
#include "shell/meter_hand_over.h"

#include <string>

#include "shell/far_peek_poke.h"
#include "shell/shell_hooks.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "usagelog/usage_log_file.h"

namespace kv {

namespace {

constexpr int MULTIPLEX_INTERRUPT = 0x2F;

struct FarArea {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

RegisterBlock call_registers(uint16_t ax) {
  RegisterBlock r;
  r.ah = static_cast<uint16_t>(ax >> 8);
  r.al = static_cast<uint16_t>(ax & 0xFF);
  return r;
}

bool meter_installed() {
  RegisterBlock r = call_registers(METER_INSTALL_CHECK);
  call_interrupt(MULTIPLEX_INTERRUPT, r, r);
  return r.ah == 0xFF && r.al == 0xFF;
}

// A far address given back in AX (segment) and BX (offset); false when
// the meter set the carry flag.
bool get_area(uint16_t call, FarArea& area) {
  RegisterBlock r = call_registers(call);
  if (call_interrupt(MULTIPLEX_INTERRUPT, r, r) != 0) return false;
  area.segment = static_cast<uint16_t>((r.ah << 8) | r.al);
  area.offset = static_cast<uint16_t>((r.bh << 8) | r.bl);
  return true;
}

// The configuration's time codes: 1-15 minutes, 16-19 for 20, 25, 30 and
// 45 minutes; 0 is off.
int timeout_minutes(uint8_t code) {
  switch (code) {
    case 16: return 20;
    case 17: return 25;
    case 18: return 30;
    case 19: return 45;
    default: return code;
  }
}

void poke_word_at(FarArea area, uint16_t field, int value) {
  poke_far_word(value, static_cast<uint16_t>(area.offset + field), area.segment);
}
void poke_byte_at(FarArea area, uint16_t field, int value) {
  poke_far_byte(value, static_cast<uint16_t>(area.offset + field), area.segment);
}

// Raw bytes of a record field, no terminator.
template <size_t N>
void put_raw(uint16_t segment, uint16_t offset, const std::array<char, N>& field, size_t count) {
  for (size_t i = 0; i < count && i < N; ++i) {
    poke_far_byte(static_cast<uint8_t>(field[i]), static_cast<uint16_t>(offset + i), segment);
  }
}

int hook_hand_over(UserRecord& user, MeterHandOver occasion, bool disable_break) {
  switch (occasion) {
    case METER_START_UP: return hand_over_to_meter(user, config(), start_up_hand_over());
    case METER_LAUNCH: return hand_over_to_meter(user, config(), launch_hand_over(disable_break));
    case METER_ORDINARY_END: return hand_over_to_meter(user, config(), ordinary_end_hand_over());
    case METER_LOG_OFF: return hand_over_to_meter(user, config(), log_off_hand_over());
  }
  return 0;
}

}  // namespace

// The braces follow the field order flags, log_path, names, start_up, break_mode. Start-up passes
// the path but no names, and leaves tracking off.
MeterSwitches start_up_hand_over() { return {false, true, false, true, METER_BREAK_DISABLED}; }
MeterSwitches launch_hand_over(bool disable_break) {
  return {true, true, true, false, disable_break ? METER_BREAK_DISABLED : METER_BREAK_NORMAL};
}
MeterSwitches ordinary_end_hand_over() { return {true, true, true, false, METER_BREAK_SAVED}; }
MeterSwitches log_off_hand_over() { return {false, false, false, false, METER_BREAK_SAVED}; }

std::string meter_log_path(const ConfigRecord& config) { return usage_log_path(text_of(config.usage_log_name)); }

void put_meter_string(uint16_t segment, uint16_t area_offset, uint16_t pointer_field, std::string_view text,
                      size_t buffer_size) {
  if (buffer_size == 0) return;
  // The area holds only the buffer's offset, so that is read first; the buffer lies in the same
  // segment as the area.
  const uint16_t buffer = static_cast<uint16_t>(peek_far_word(static_cast<uint16_t>(area_offset + pointer_field), segment));
  // One byte stays reserved for the terminator: a 65-byte buffer takes 64 characters, and a 1-byte
  // buffer gets the terminator alone.
  const std::string_view kept = text.substr(0, std::min(text.size(), buffer_size - 1));
  uint16_t at = buffer;
  for (char ch : kept) poke_far_byte(static_cast<uint8_t>(ch), at++, segment);
  poke_far_byte(0, at, segment);
}

int signal_meter(uint16_t signal_call, uint16_t area_call) {
  FarArea other;
  if (!get_area(signal_call, other)) return 0;
  // Cleared before the second call, so if that call fails this hand-over has raised neither ready
  // byte.
  poke_byte_at(other, METER_READY, 0);
  FarArea area;
  if (!get_area(area_call, area)) return 0;
  poke_byte_at(area, METER_READY, 1);
  return 1;
}

int hand_over_to_meter(UserRecord& user, const ConfigRecord& config, const MeterSwitches& switches) {
  if (!meter_installed()) return 0;
  FarArea area;
  if (!get_area(METER_GET_AREA, area)) return 0;

  const bool tracking = (config.log_on_flags & LOG_ON_USAGE_TRACKING) != 0;
  // This byte is written on every hand-over, so one without the flags switch turns tracking off. A
  // false log_path, names or start_up instead leaves what the area already holds.
  poke_byte_at(area, METER_FLAGS, switches.flags && tracking ? 1 : 0);

  // A meter_mode of 1 asks for the meter's own mode, which must be read before the poke below
  // overwrites it. Start-up can so save the current mode and write FFh, and a later hand-over with
  // METER_BREAK_SAVED puts the saved mode back.
  if (user.meter_mode == 1) {
    user.meter_mode = static_cast<uint8_t>(peek_far_byte(static_cast<uint16_t>(area.offset + METER_BREAK_MODE), area.segment));
  }
  int mode = 0x00;
  if (switches.break_mode == METER_BREAK_DISABLED) mode = 0xFF;
  if (switches.break_mode == METER_BREAK_SAVED) mode = user.meter_mode;
  poke_byte_at(area, METER_BREAK_MODE, mode);

  // Codes become seconds: code 5 gives 60 * 5 = 300, code 16 gives 60 * 20 = 1200, and 0 stays 0.
  poke_word_at(area, METER_BLANKING_DELAY, 60 * timeout_minutes(config.blanking_time));
  poke_word_at(area, METER_IDLE_DELAY, 60 * timeout_minutes(config.meter_idle_time));
  poke_word_at(area, METER_RESERVED_WORD, 0);

  if (switches.log_path) {
    put_meter_string(area.segment, area.offset, METER_PATH_POINTER, meter_log_path(config), METER_PATH_BUFFER_SIZE);
  }
  if (switches.names) {
    // The user block is reached through a second offset in the area, again within its segment. Its
    // fields are copied without a terminator, the activity up to METER_ACTIVITY_LENGTH bytes.
    const uint16_t block =
        static_cast<uint16_t>(peek_far_word(static_cast<uint16_t>(area.offset + METER_USER_POINTER), area.segment));
    put_raw(area.segment, static_cast<uint16_t>(block + METER_USER_PROJECT), user.project_id, user.project_id.size());
    put_raw(area.segment, static_cast<uint16_t>(block + METER_USER_NAME), user.user_name, user.user_name.size());
    put_raw(area.segment, static_cast<uint16_t>(block + METER_USER_ACTIVITY), user.activity, METER_ACTIVITY_LENGTH);
  }
  if (switches.start_up) poke_byte_at(area, METER_START_UP_MARK, 1);

  // The ready byte goes last, so the meter never sees half a hand-over.
  return signal_meter(METER_GET_SIGNAL_AREA, METER_GET_AREA);
}

void install_meter_hand_over() { shell_hooks().hand_over_to_meter = hook_hand_over; }

}  // namespace kv
