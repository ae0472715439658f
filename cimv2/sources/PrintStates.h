#pragma once
// How IPP's printer and job states read in WMI's codes. The tables are in
// PrintStates.cpp; the tests walk them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cimv2 {

// IPP printer-state and job-state values (RFC 8011).
namespace ipp {
constexpr int kPrinterIdle = 3, kPrinterProcessing = 4, kPrinterStopped = 5;
constexpr int kJobPending = 3, kJobHeld = 4, kJobProcessing = 5, kJobStopped = 6, kJobCanceled = 7, kJobAborted = 8,
              kJobCompleted = 9;
}  // namespace ipp

struct PrinterCondition {
    std::optional<uint16_t> printerStatus;          // CIM_Printer.PrinterStatus
    std::optional<uint16_t> extendedPrinterStatus;  // Win32_Printer.ExtendedPrinterStatus
    std::optional<uint32_t> printerState;           // Win32_Printer.PrinterState (0 idle)
    std::optional<uint16_t> detectedErrorState;
    std::optional<uint16_t> extendedDetectedErrorState;
    std::optional<uint16_t> availability;
    std::optional<uint16_t> statusInfo;
    std::optional<std::string> status;  // CIM_ManagedSystemElement.Status
    bool inError = false;               // an error reason, or stopped by a fault rather than by hand
};

// The condition of a printer from its printer-state and printer-state-reasons
// (keywords with or without their -report, -warning or -error suffix; a
// keyword without one is an error, as IPP says). An unknown state gives
// nothing but what the reasons say.
PrinterCondition MapPrinterCondition(std::optional<int> state, const std::vector<std::string>& reasons);

struct JobCondition {
    uint32_t statusMask = 0;               // Win32_PrintJob.StatusMask bits
    std::optional<std::string> jobStatus;  // the set bits' words, ", " between them
    std::string status;                    // "OK" or "Error"
};

// Nothing for a state IPP does not define.
std::optional<JobCondition> MapJobCondition(int state);

// A reason keyword without its severity suffix, and that severity (0
// report, 1 warning, 2 error).
std::string_view ReasonKeyword(std::string_view reason, int& severity);

// A URI without the password of its user part ("ipp://user:secret@host/x"
// becomes "ipp://user@host/x").
std::string UriWithoutPassword(std::string_view uri);
// The host of a URI ("ipp://server.example:631/printers/x" gives
// "server.example"); nothing for a URI without one.
std::optional<std::string> UriHost(std::string_view uri);
// The CIM_Printer.PaperSizesSupported code of a PWG media name
// ("iso_a4_210x297mm" is 22, A4); 1 (Other) for a size CIM has no code for.
uint16_t PaperSizeCode(std::string_view media);

// An interval of seconds as CIM writes one: "ddddddddHHMMSS.000000:000".
std::string CimInterval(int64_t seconds);
// A time of day "HH:MM" or "HH:MM:SS" (UTC, as job-hold-until gives it) as
// CIM's time of day "********HHMMSS.000000+000"; nothing for other texts.
std::optional<std::string> CimTimeOfDay(std::string_view text);

}  // namespace cimv2
