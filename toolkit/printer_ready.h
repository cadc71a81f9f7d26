#pragma once
// The wait for a ready printer before every printed line: the printed
// menu structure and the usage reports both go through it.

#include <string_view>

namespace kv {

constexpr std::string_view PRINTER_ERROR_QUESTION =
    "Printer Error.\nPlease Check Printer Connection\nAnd Make Sure The Printer\nIs Online And Has Paper.\nContinue?";
// The LPT1 status of a printer that takes output: not busy, selected.
constexpr int PRINTER_READY_STATUS = 0x90;

// 0 when the printer on LPT1 is ready, or when the /PRINT option says to
// print without asking it. Otherwise the status is watched: once it has
// stayed the same for two seconds the user is asked whether to go on
// (after an error beep); Yes waits again, any other answer gives -5.
int printer_ready();

}  // namespace kv
