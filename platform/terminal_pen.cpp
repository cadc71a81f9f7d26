#include "platform/terminal_pen.h"

#include <vector>

namespace pc {

namespace {

constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int terminal_colour(int pc_colour, int colours) {
  int base = kPcToAnsi[pc_colour & 7];
  if ((pc_colour & 8) != 0 && colours >= 16) return base + 8;
  return base;
}

bool mono_invisible(uint8_t attribute) { return (attribute & 0x77) == 0x00; }

Pen pen_for_attribute(uint8_t attribute, const PenRules& rules) {
  Pen pen;
  const bool bit7 = (attribute & 0x80) != 0;
  if (rules.mono) {
    // The monochrome adapter knows no colours: it shows normal, intense,
    // underlined and reverse text, in the terminal's own colours.
    if (mono_invisible(attribute)) return pen;
    pen.bold = (attribute & 0x08) != 0;
    pen.underline = (attribute & 0x77) == 0x01;
    pen.reverse = (attribute & 0x77) == 0x70;
    pen.blink = bit7 && rules.blink_enabled;
    return pen;
  }
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & (rules.blink_enabled ? 0x07 : 0x0F);
  pen.blink = bit7 && rules.blink_enabled;
  if (rules.colours >= 8) {
    pen.fg = static_cast<int8_t>(terminal_colour(fg, rules.colours));
    pen.bg = static_cast<int8_t>(terminal_colour(bg, rules.colours));
    // Eight colours: a bright foreground is the bold one, as on most
    // terminals of that kind; a bright background has no form and is dropped.
    if (rules.colours < 16) pen.bold = (fg & 8) != 0;
    return pen;
  }
  // No colours: bright text is bold, a lit background is reverse video.
  pen.bold = (fg & 8) != 0;
  pen.reverse = (bg & 7) != 0 && (fg & 7) == 0;
  return pen;
}

std::string pen_change(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps) {
  if (from_known && from == to) return {};
  const bool reset = !from_known || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.underline && !to.underline) || (from.reverse && !to.reverse) ||
                     (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
  const Pen base = reset ? Pen{} : from;
  auto colour_index = [](int8_t c) { return static_cast<size_t>(c) & 15; };
  if (caps.ansi_sgr) {
    // All changes in one SGR sequence.
    std::vector<std::string> params;
    if (reset) params.emplace_back("0");
    if (to.bold && !base.bold) params.emplace_back("1");
    if (to.underline && !base.underline) params.emplace_back("4");
    if (to.blink && !base.blink && !caps.blink.empty()) params.emplace_back("5");
    if (to.reverse && !base.reverse) params.emplace_back("7");
    if (to.fg >= 0 && to.fg != base.fg) params.push_back(caps.fg_params[colour_index(to.fg)]);
    if (to.bg >= 0 && to.bg != base.bg) params.push_back(caps.bg_params[colour_index(to.bg)]);
    if (params.empty()) return {};
    std::string out = "\x1b[";  // SGR
    for (size_t i = 0; i < params.size(); ++i) {
      if (i > 0) out += ';';
      out += params[i];
    }
    out += 'm';
    return out;
  }
  std::string out;
  if (reset) out += caps.sgr0;
  if (to.bold && !base.bold) out += caps.bold;
  if (to.underline && !base.underline) out += caps.smul;
  if (to.blink && !base.blink) out += caps.blink;
  if (to.reverse && !base.reverse) out += caps.rev;
  if (to.fg >= 0 && to.fg != base.fg) out += expand(caps.setaf, to.fg);
  if (to.bg >= 0 && to.bg != base.bg) out += expand(caps.setab, to.bg);
  return out;
}

void PenTable::build(const PenRules& rules) {
  rules_ = rules;
  for (int a = 0; a < 256; ++a)
    pens_[static_cast<size_t>(a)] = pen_for_attribute(static_cast<uint8_t>(a), rules);
}

}  // namespace pc
