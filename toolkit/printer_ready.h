#pragma once
// The wait for a ready printer before a printed line: every printed report
// of the system (KVSETUP's menu structure, KVUSAGE's usage reports) calls
// it before it sends a line to the standard printer.

#include <string_view>

namespace kv {

// The status LPT1 gives when it can take a line: not busy and selected.
constexpr int PRINTER_READY_STATUS = 0x90;
// What printer_ready gives when the user stops the printing.
constexpr int PRINTER_GIVEN_UP = -5;
// How long a status that is not ready may last before the user is asked.
constexpr int PRINTER_WAIT_SECONDS = 2;

constexpr std::string_view PRINTER_ERROR_QUESTION =
    "Printer Error.\nPlease Check Printer Connection\nAnd Make Sure The Printer\nIs Online And Has Paper.\nContinue?";

// 0 as soon as LPT1 reads ready, or at once with the /PRINT display option
// (no status check). While it is not, the status is read again, the time
// slice given up between reads; once it has not changed for two seconds
// the user is asked whether to go on: "Y" waits again, anything else
// gives PRINTER_GIVEN_UP.
int printer_ready();

}  // namespace kv
