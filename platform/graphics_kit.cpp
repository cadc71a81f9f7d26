/*
 * Reads, writes and shows PCX pictures for DOS programs, keeping what is shown in the machine's
 * graphics plane. A caller selects a display type, then switches the mode on, and may set a
 * palette or draw only after that; the plane's display_type and mode_on enforce the order. The
 * calls that just read or write a file need no mode and return a kit result code. Changes of mode,
 * palette or picture raise the plane's generation, so that a viewer can tell when to draw again.
 */
#include "platform/graphics_kit.h"

#include <algorithm>
#include <vector>

#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace pc {

namespace {

struct TypeRow {
  int width, height, colours;
  uint8_t bios_mode;  // the video mode that shows the type (Hercules: none)
};

// Types 0 to 15; 16 to 25 show as 15.
constexpr std::array<TypeRow, 16> kTypes = {{
    {320, 200, 4, 0x04},   {640, 200, 2, 0x06},   {320, 200, 16, 0x0D},  {640, 200, 16, 0x0E},
    {640, 350, 2, 0x0F},   {640, 350, 16, 0x10},  {640, 480, 2, 0x11},   {640, 480, 16, 0x12},
    {320, 200, 256, 0x13}, {720, 348, 2, 0x00},   {640, 400, 256, 0x13}, {640, 480, 256, 0x13},
    {800, 600, 16, 0x12},  {800, 600, 256, 0x13}, {1024, 768, 16, 0x12}, {1024, 768, 256, 0x13},
}};
// Index of the 720x348 row. Its bios_mode of 0 is not handed to the BIOS: kit_set_mode writes the
// adapter's own port for this type.
constexpr int kHerculesType = 9;

// Callers rule out negative types first, since the cast would turn one into a huge index. Type 20,
// for example, gives row 15.
const TypeRow& row_of(int type) { return kTypes[static_cast<size_t>(type > 15 ? 15 : type)]; }

// A file of the DOS view, whole; a picture is at most a few hundred
// kilobytes, larger files are not pictures the kit shows.
constexpr uint32_t kMaxFileBytes = 16u << 20;

// Reads block by block until a read yields nothing, so the size need not be known. After a failure
// `bytes` may hold part of the file.
int read_whole_file(std::string_view path, std::vector<uint8_t>& bytes) {
  dos::Handle handle = -1;
  if (dos::open_file(path, dos::kOpenRead, handle) != dos::kOk) return kKitFileError;
  bytes.clear();
  std::array<uint8_t, 4096> block{};
  int result = kKitOk;
  for (;;) {
    uint32_t done = 0;
    if (dos::read_file(handle, block.data(), block.size(), done) != dos::kOk) {
      result = kKitFileError;
      break;
    }
    if (done == 0) break;
    bytes.insert(bytes.end(), block.begin(), block.begin() + done);
    // Tested after the insert, so at most one block beyond the limit is held in memory.
    if (bytes.size() > kMaxFileBytes) {
      result = kKitFileError;
      break;
    }
  }
  // The loop is left by break, not return, so that the handle is closed on failure too.
  dos::close_file(handle);
  return result;
}

void bios_set_mode(Machine& m, uint8_t mode) {
  Registers r;
  // An 8-bit mode leaves AH at 0, which selects the BIOS function that sets the mode in AL.
  r.ax = mode;
  m.interrupt(0x10, r);
}

}  // namespace

std::optional<KitDisplayGeometry> kit_display_geometry(int type) {
  if (type < 0 || type > kKitMaxDisplayType) return std::nullopt;
  const TypeRow& row = row_of(type);
  return KitDisplayGeometry{row.width, row.height, row.colours};
}

int kit_display_type_of_header(const PcxHeader& h) {
  if (!pcx_header_usable(h)) return kKitNotPcx;
  int fw = h.horizontal_resolution;
  int fh = h.vertical_resolution;
  if (fw == 0 || fh == 0 || fw < h.width() || fh < h.height()) return kKitBadType;
  // The cap keeps the demand at 256 colours, the most a row offers; 4 bits ask for 16.
  int colours = 1 << std::min(h.bits(), 8);
  int best = kKitBadType;
  long best_area = 0;
  for (int t = 0; t < static_cast<int>(kTypes.size()); ++t) {
    const TypeRow& row = kTypes[static_cast<size_t>(t)];
    if (row.width < fw || row.height < fh || row.colours < colours) continue;
    long area = static_cast<long>(row.width) * row.height;
    // The smallest area wins, then the fewer colours. A 320x200 picture of 16 colours skips type 0
    // for its 4 colours and takes type 2; type 8 has the same 64000 pixels but more colours and
    // does not replace it.
    if (best < 0 || area < best_area ||
        (area == best_area && row.colours < kTypes[static_cast<size_t>(best)].colours)) {
      best = t;
      best_area = area;
    }
  }
  return best;
}

int kit_read_header(std::string_view path, std::array<uint8_t, kPcxHeaderSize>& header) {
  dos::Handle handle = -1;
  if (dos::open_file(path, dos::kOpenRead, handle) != dos::kOk) return kKitFileError;
  uint32_t done = 0;
  uint16_t error = dos::read_file(handle, header.data(), header.size(), done);
  dos::close_file(handle);
  if (error != dos::kOk) return kKitFileError;
  if (done < header.size() || header[0] != 0x0A) return kKitNotPcx;
  return kKitOk;
}

int kit_write_header(std::string_view path, const std::array<uint8_t, kPcxHeaderSize>& header) {
  dos::Handle handle = -1;
  if (dos::open_file(path, dos::kOpenReadWrite, handle) != dos::kOk) return kKitFileError;
  uint32_t done = 0;
  uint16_t error = dos::write_file(handle, header.data(), header.size(), done);
  dos::close_file(handle);
  // A short write, as on a full disk, counts as a failure even when DOS reports no error.
  return error == dos::kOk && done == header.size() ? kKitOk : kKitFileError;
}

int kit_file_display_type(std::string_view path) {
  std::array<uint8_t, kPcxHeaderSize> bytes{};
  if (int error = kit_read_header(path, bytes); error != kKitOk) return error;
  std::optional<PcxHeader> header = parse_pcx_header(bytes);
  return header ? kit_display_type_of_header(*header) : kKitNotPcx;
}

int kit_read_palette(int display_type, std::string_view path,
                     std::array<uint8_t, kPcxPaletteBytes>& palette) {
  if (display_type < 0 || display_type > kKitMaxDisplayType) return kKitBadType;
  std::vector<uint8_t> bytes;
  // The whole file is needed because a 256-colour PCX keeps its palette at the end. `palette` is
  // written on success alone.
  if (int error = read_whole_file(path, bytes); error != kKitOk) return error;
  std::optional<PcxHeader> header = parse_pcx_header(bytes);
  if (!header || !pcx_header_usable(*header)) return kKitNotPcx;
  auto own = pcx_palette(bytes);
  if (!own) return kKitNoPalette;
  palette = *own;
  return kKitOk;
}

int kit_set_display_type(int display_type) {
  if (display_type < 0 || display_type > kKitMaxDisplayType) return kKitBadType;
  machine().graphics.display_type = display_type;
  return kKitOk;
}

int kit_set_mode(int on) {
  Machine& m = machine();
  GraphicsPlane& g = m.graphics;
  if (on != 0) {
    if (g.display_type < 0) return kKitNoGraphics;
    // Saved only when coming from text: a second call with the mode on would otherwise record the
    // graphics mode as the one to return to.
    if (!g.mode_on) g.text_mode = m.memory.read8(bda::kVideoMode);
    if (g.display_type == kHerculesType) {
      m.out8(0x3B8, 0x0A);  // Hercules mode control: graphics, page 0, video on
    } else {
      bios_set_mode(m, row_of(g.display_type).bios_mode);
    }
    const TypeRow& row = row_of(g.display_type);
    // Assumes a 4:3 screen: 320x200 gives 800 / 960, about 0.83, a pixel narrower than high, and
    // 640x480 gives exactly 1.
    g.pixel_aspect = (4.0 * row.height) / (3.0 * row.width);
    g.adapter = m.active_adapter();
    g.mode_on = true;
    g.palette.reset();
    g.picture.reset();
    ++g.generation;
    return kKitOk;
  }
  if (!g.mode_on) return kKitOk;
  if (g.display_type == kHerculesType) m.out8(0x3B8, 0x08);  // text, video on
  bios_set_mode(m, g.text_mode);
  g.mode_on = false;
  g.picture.reset();
  g.palette.reset();
  ++g.generation;
  return kKitOk;
}

int kit_set_palette(const std::array<uint8_t, kPcxPaletteBytes>& palette) {
  GraphicsPlane& g = machine().graphics;
  if (!g.mode_on) return kKitNoGraphics;
  // A picture already drawn keeps the colours it was converted with; the next kit_display_file
  // uses these.
  g.palette = palette;
  ++g.generation;
  return kKitOk;
}

int kit_display_file(std::string_view path, int x, int y) {
  (void)x;
  (void)y;  // the picture is scaled to the console, from its top left corner
  GraphicsPlane& g = machine().graphics;
  if (!g.mode_on) return kKitNoGraphics;
  std::vector<uint8_t> bytes;
  if (int error = read_whole_file(path, bytes); error != kKitOk) return error;
  std::optional<PcxPixels> pixels = decode_pcx_pixels(bytes);
  // The steps that can fail come before the plane is changed, so the previous picture stays up
  // after an error.
  if (!pixels) return kKitNotPcx;
  std::array<uint8_t, kPcxPaletteBytes> palette{};
  if (g.palette) {
    palette = *g.palette;
  } else if (auto own = pcx_palette(bytes)) {
    palette = *own;
  } else {
    palette = default_pcx_palette(parse_pcx_header(bytes)->bits());
  }
  // A new constant picture replaces the pointer, so a reader still holding the old one keeps a
  // complete picture.
  g.picture = std::make_shared<const RgbPicture>(colour_pcx_pixels(*pixels, palette));
  ++g.generation;
  return kKitOk;
}

int kit_hercules_config(int mode) {
  machine().out8(0x3BF, mode != 0 ? 0x01 : 0x00);  // configuration switch: allow graphics
  return kKitOk;
}

}  // namespace pc
