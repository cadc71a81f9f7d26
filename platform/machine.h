#pragma once
// One emulated real-mode PC per process: memory with the BIOS data area and
// video memory, the interrupt services of the BIOS, DOS and the mouse
// driver, the ports the system probes, the clock, and the host console that
// shows the screen. No processor is emulated; services are host functions.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics_kit.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "platform/profile.h"
#include "platform/registers.h"

namespace dos {
class Kernel;
struct Settings;
}

namespace pc {

// Thrown by the one program-end seam (DOS function 4Ch and
// `dos::terminate`); the program's main, or a test, catches it.
struct ProgramExit {
  int code;
};

// Thrown when a blocking key read finds that input has ended for good.
struct InputClosed {};

// The video hardware registers that the layer emulates.
struct VideoPorts {
  uint8_t crtc_index_mono = 0, crtc_index_colour = 0;
  std::array<uint8_t, 32> crtc_mono{}, crtc_colour{};
  uint8_t mode_control_mono = 0x29;    // 3B8h
  uint8_t mode_control_colour = 0x29;  // 3D8h
  uint8_t colour_select = 0;           // 3D9h
  uint8_t hercules_config = 0;         // 3BFh
  bool attribute_flipflop = false;     // 3C0h: false = next write is an index
  uint8_t attribute_index = 0;
  bool palette_source = true;          // attribute controller PAS bit: picture on
  uint8_t sequencer_index = 0;
  uint8_t sequencer_clocking = 0;      // sequencer register 1 (bit 5 screen off)
  uint32_t status_reads = 0;           // retrace bits toggle with every read
  uint8_t border = 0;
};

// One tone of the PC speaker, for tests.
struct Tone {
  uint32_t frequency_hz;
  uint64_t start_us;
  uint64_t end_us;  // 0 while it sounds
};

struct SpeakerState {
  uint8_t port61 = 0;
  uint8_t timer_command = 0xB6;  // as the BIOS leaves channel 2: square wave, low then high byte
  uint16_t divisor = 0;
  bool low_byte_next = true;
  bool sounding = false;
  std::vector<Tone> tones;
};

// A multiplex (int 2Fh) handler for one value of AH: returns true when it
// answered the call.
using MultiplexHandler = std::function<bool(Registers&)>;

// A program's own interrupt handler, installed through a DOS set-vector
// call with a far address that `register_host_handler` gave out.
using HostHandler = std::function<void(Registers&)>;

class Machine {
 public:
  explicit Machine(MachineProfile profile = MachineProfile::host_default(),
                   std::unique_ptr<Clock> clock = make_real_clock());
  // A machine whose DOS maps its drives as `settings` say.
  Machine(MachineProfile profile, std::unique_ptr<Clock> clock, const dos::Settings& settings);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory memory;
  MachineProfile profile;
  MouseDriver mouse;
  VideoPorts video_ports;
  SpeakerState speaker;
  // The graphics kit's picture, shown instead of the text screen while
  // its graphics mode is on.
  GraphicsPlane graphics;

  // A number no other machine of this process had: state kept about "the"
  // machine (a handler address it gave out) can tell a fresh one apart.
  uint64_t serial() const { return serial_; }

  Clock& clock() { return *clock_; }
  void set_clock(std::unique_ptr<Clock> clock);
  HostConsole& console() { return *console_; }
  void set_console(std::unique_ptr<HostConsole> console);

  // Performs software interrupt `number`. Returns false when no service
  // answers the number (the caller then sees the carry flag set).
  bool interrupt(uint8_t number, Registers& r);
  // Performs the interrupt through an explicit vector value (a handler that
  // passes a call on to the vector it replaced).
  bool invoke(FarPtr address, uint8_t number, Registers& r);

  // The interrupt vector table in low memory.
  FarPtr vector(uint8_t number) const;
  void set_vector(uint8_t number, FarPtr address);
  // Gives a far address that, put into a vector, makes the layer call
  // `handler` for that interrupt. The address points at real bytes of
  // emulated memory (so code that reads the first bytes of a handler, as the
  // break patch does, finds something).
  FarPtr register_host_handler(HostHandler handler);
  // The address of the built-in service for a vector (what the vector holds
  // after start-up).
  FarPtr default_vector(uint8_t number) const;

  // Raises the DOS critical-error interrupt for a failing disk or device
  // operation. `info` is AH as DOS passes it (bit 7 set: not a disk error),
  // `error` the low byte of DI (0 write-protected ... 0Ch general failure).
  // Returns the DOS error the failing call reports to its caller; 0 when
  // the handler chose Ignore, which `ignored` (when given) tells apart from
  // a handler that failed the call with AX = 0.
  uint16_t raise_critical_error(uint8_t info, uint8_t drive, uint8_t error, bool* ignored = nullptr);

  // int 2Fh handlers by AH (the idle call 1680h is built in).
  void set_multiplex_handler(uint8_t ah, MultiplexHandler handler);

  // Ports.
  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  void out16(uint16_t port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }
  // The picture is on: false while a program has switched the video signal
  // off through the ports (the terminal then shows a blank screen).
  bool display_enabled() const;

  // Loads or unloads the mouse driver (int 33h answers only while loaded).
  void set_mouse_present(bool present);

  // The DOS BREAK flag (function 33h).
  bool dos_break = true;

  // The BIOS keyboard ring in the data area.
  bool push_key(uint16_t key_word);  // false when the ring is full
  std::optional<uint16_t> peek_key() const;
  std::optional<uint16_t> pop_key();
  void flush_keys();
  size_t keys_waiting() const;

  // Refreshes the BIOS tick count and midnight flag from the clock.
  void update_ticks();

  // Shows the screen and takes input, waiting at most `timeout_ms`. Returns
  // false when input has ended for good.
  bool wait_for_input(int timeout_ms);
  // How long an idle program may sleep: until the clock's next second
  // (which is when its clock line, blanking and log-off deadlines fall), or
  // the next BIOS tick while it watches the tick count, a mouse button is
  // held or a tone sounds. Milliseconds, at least 1. `timing` (when
  // given) tells whether the program times something by the clock.
  int idle_timeout_ms(bool* timing = nullptr);
  // The program waits with nothing else to do (the idle call, a blocking
  // key read): sleeps until input comes or idle_timeout_ms has passed.
  // Ends the program with InputClosed when input has ended for good, no
  // key is waiting and the program is not timing something.
  void idle_wait();

  // A DOS service of the kernel ran (files, folders, the environment): a
  // program that does such work between key checks is not idle.
  void note_dos_work() {
    ++dos_work_;
    note_service();
  }

  // A DOS or BIOS service is called. A program at work that waits for no
  // key (an unpack with its percentage) has its screen shown as it goes:
  // once kWorkPresentUs have passed since the screen was last shown, or
  // the last wait for input ended, and the screen changed meanwhile. The
  // console draws only what changed, so this costs little.
  void note_service() {
    if (display_generation() == shown_generation_) return;
    if (clock_->elapsed_us() - shown_at_us_ < kWorkPresentUs) return;
    present_screen();
  }
  static constexpr uint64_t kWorkPresentUs = 100000;

  // Changes whenever something the screen shows may have changed: writes
  // to video memory, to the BIOS data area's video fields and to the video
  // ports, and the graphics kit's picture. A console compares the screen
  // only when it moved.
  uint64_t display_generation() const {
    return memory.display_writes() + display_port_writes_ + graphics.generation;
  }

  // The DOS kernel of this machine (drives, files, environment).
  dos::Kernel& dos() { return *dos_; }
  void set_dos_settings(const dos::Settings& settings);

  // Video geometry helpers for the console: the segment and offset of the
  // displayed page, the screen size, the cursor.
  uint16_t video_segment() const;
  uint16_t display_offset() const;
  int columns() const;
  int rows() const;
  bool text_mode() const;
  int cursor_column() const;
  int cursor_row() const;
  bool cursor_visible() const;
  uint8_t cursor_start_line() const;
  uint8_t cursor_end_line() const;
  bool blink_enabled() const;
  // The adapter whose video memory the screen shows (the one the last mode
  // set addressed).
  Adapter active_adapter() const { return active_adapter_; }
  bool enhanced_active() const;

  // Conventional memory blocks (DOS 48h/49h/4Ah). The program's own block
  // starts at its PSP (`kPspSegment`); allocated blocks lie above it, up to
  // the BIOS memory size. A failed allocation or resize gives the largest
  // block that would fit.
  uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& largest_free);
  bool free_paragraphs(uint16_t segment);
  bool resize_paragraphs(uint16_t segment, uint16_t paragraphs, uint16_t& largest_free);
  // An allocated block or the program's own.
  bool is_memory_block(uint16_t segment) const;

 private:
  void init_memory();
  void init_video_bda(uint8_t mode);
  bool bios_video(Registers& r);
  bool bios_keyboard(Registers& r);
  bool bios_disk(Registers& r);
  bool bios_printer(Registers& r);
  bool bios_system(Registers& r);
  bool bios_time(Registers& r);
  bool dos_services(Registers& r);
  bool multiplex(Registers& r);
  bool builtin_service(uint8_t number, Registers& r);
  uint32_t memory_top() const;
  void write_own_block();
  void speaker_changed();
  // The console shows the screen, and the machine notes when.
  void present_screen();

  uint64_t serial_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<HostConsole> console_;
  std::unique_ptr<dos::Kernel> dos_;
  std::vector<HostHandler> host_handlers_;
  std::map<uint8_t, MultiplexHandler> multiplex_handlers_;
  Adapter active_adapter_ = Adapter::VGAColour;
  bool attribute_blink_ = true;
  // Conventional memory arena: allocated blocks by segment, and the size of
  // the program's own block.
  std::map<uint16_t, uint16_t> memory_blocks_;
  uint16_t own_paragraphs_ = 0x1900;  // 100 KB
  // The day of the last tick refresh, for the midnight flag.
  static constexpr int64_t kNoTickDay = INT64_MIN;
  int64_t tick_day_ = kNoTickDay;
  // The program read the tick count since its last idle call: it may be
  // timing something by it.
  bool watches_ticks_ = false;
  // Key checks in a row that found no key with input ended for good, and
  // no DOS work in between.
  int closed_key_checks_ = 0;
  uint64_t dos_work_ = 0;
  uint64_t dos_work_at_key_check_ = 0;
  uint64_t display_port_writes_ = 0;
  // The display generation at the last present of the machine's, and the
  // clock's microseconds then, or when the last wait for input ended.
  uint64_t shown_generation_ = 0;
  uint64_t shown_at_us_ = 0;
};

// The machine of this process. A default one is made on first use; tests
// install a fresh one per test.
Machine& machine();
Machine& install_machine(std::unique_ptr<Machine> m);

// The running program's PSP (DOS 62h), where its memory block starts.
// Conventional memory is laid out as a small DOS 5 system leaves it: DOS
// below the PSP, the program's own block, the rest free.
constexpr uint16_t kPspSegment = 0x0700;

// Segment of the host-handler stubs and of the built-in service stubs.
constexpr uint16_t kRomSegment = 0xF000;
constexpr uint16_t kHostHandlerSegment = 0xF800;

}  // namespace pc
