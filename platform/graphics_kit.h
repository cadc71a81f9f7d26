#pragma once
// The PCX graphics kit of the layer: what a DOS program linked with a PCX
// toolkit calls to show a picture. It reads and writes the 128-byte header,
// tells the display type a picture suits, reads its palette, switches the
// display into the type's graphics mode and back, and draws the picture.
// The picture is kept beside video memory (the `GraphicsPlane` of the
// machine) and the terminal console shows it in graphics style.
//
// Display types (the numbers the kit's callers rely on: 0 and 1 CGA, 2 to 8
// EGA class, 9 Hercules):
//   0 320x200 4 colours    1 640x200 2 colours    2 320x200 16 colours
//   3 640x200 16 colours   4 640x350 2 colours    5 640x350 16 colours
//   6 640x480 2 colours    7 640x480 16 colours   8 320x200 256 colours
//   9 720x348 2 colours (Hercules)               10 640x400 256 colours
//  11 640x480 256 colours 12 800x600 16 colours  13 800x600 256 colours
//  14 1024x768 16 colours 15 1024x768 256 colours; 16 to 25 are accepted
//  and shown as 15.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/pcx_picture.h"
#include "platform/profile.h"

namespace pc {

constexpr int kKitMaxDisplayType = 25;

// Results of the kit's operations: 0, or one of these.
enum : int {
  kKitOk = 0,
  kKitFileError = -2,    // the file cannot be opened, read or written
  kKitNotPcx = -4,       // no PCX header, or one the kit cannot decode
  kKitBadType = -6,      // a display type above 25, or none that suits
  kKitNoPalette = -8,    // a 256-colour picture without its palette
  kKitNoGraphics = -10,  // no display type selected, or not in graphics mode
};

// What the display shows while the kit's graphics mode is on.
struct GraphicsPlane {
  int display_type = -1;  // selected by `kit_set_display_type`
  bool mode_on = false;   // `kit_set_mode` (1) in force
  Adapter adapter = Adapter::None;  // the display it is in force on
  uint8_t text_mode = 3;  // the BIOS mode to go back to
  std::optional<std::array<uint8_t, kPcxPaletteBytes>> palette;  // set by `kit_set_palette`
  std::shared_ptr<const RgbPicture> picture;  // none until a picture is drawn
  double pixel_aspect = 1.0;  // width to height of one pixel on the display
  uint64_t generation = 0;    // changes whenever what the plane shows changes
};

// Screen size and colours of a display type; none above 25.
struct KitDisplayGeometry {
  int width, height, colours;
};
std::optional<KitDisplayGeometry> kit_display_geometry(int display_type);

// The display type a picture suits, from its header alone: the smallest
// display with enough colours whose screen holds the resolution fields
// (bytes 12-15). Fields that are 0 or smaller than the picture itself (the
// dots-per-inch values of newer writers) tell nothing: negative. Also
// negative for a header the kit cannot decode or a picture no display holds.
int kit_display_type_of_header(const PcxHeader& header);

// The operations, on the machine of this process. Paths are DOS paths.
int kit_read_header(std::string_view path, std::array<uint8_t, kPcxHeaderSize>& header);
int kit_write_header(std::string_view path, const std::array<uint8_t, kPcxHeaderSize>& header);
// The display type of a file (negative when the kit cannot tell, or the
// file cannot be read).
int kit_file_display_type(std::string_view path);
int kit_read_palette(int display_type, std::string_view path,
                     std::array<uint8_t, kPcxPaletteBytes>& palette);
int kit_set_display_type(int display_type);
// 1: the graphics mode of the selected type; 0: back to the text mode that
// was in force before (nothing when the kit's graphics mode is not on).
int kit_set_mode(int on);
int kit_set_palette(const std::array<uint8_t, kPcxPaletteBytes>& palette);
// Decodes the file and shows it; the picture takes the set palette, else
// its own colours.
int kit_display_file(std::string_view path, int x, int y);
// Hercules configuration switch (port 3BFh): 1 allows graphics, 0 text only.
int kit_hercules_config(int mode);

}  // namespace pc
