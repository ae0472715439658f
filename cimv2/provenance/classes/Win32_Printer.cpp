// Where Win32_Printer's values come from: the print server's IPP printer
// attributes (CUPS through libcups on the live machine; none in a captured
// tree).
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_PrinterSources() {
    static const SourceTable table(
        "Win32_Printer",
        {
            {Ipp("printer-name"), {"Name", "DeviceID", "Caption"}},
            {Ipp("printer-make-and-model"), {"DriverName"}},
            {Ipp("device-uri, without its password"), {"PortName"}},
            {Ipp("printer-location"), {"Location"}},
            {Ipp("printer-info"), {"Comment"}},
            {Library("libcups cupsGetDests(): the default destination"), {"Default"}},
            {Rule("a CUPS queue always spools"), {"Queued", "SpoolEnabled", "Direct"}},
            {Ipp("printer-type remote bit"), {"Local", "Network"}},
            {Ipp("device-uri host of a remote queue"), {"ServerName"}},
            {Ipp("printer-make-and-model \"Local Raw Printer\""), {"RawOnly"}},
            {Ipp("printer-type capability bits"), {"Capabilities", "CapabilityDescriptions"}},
            {Ipp("printer-is-shared"), {"Shared", "ShareName"}},
            {Ipp("printer-dns-sd-name"), {"Published"}},
            {Ipp("printer-state and printer-state-reasons"),
             {"PrinterStatus", "ExtendedPrinterStatus", "PrinterState", "DetectedErrorState",
              "ExtendedDetectedErrorState", "Availability", "StatusInfo", "Status", "ErrorInformation"}},
            {Ipp("printer-state-message of a printer in error"), {"ErrorDescription"}},
            {Ipp("printer-state stopped and printer-is-accepting-jobs"), {"WorkOffline"}},
            {Ipp("printer-type, printer-is-shared and printer-state, as Windows' attribute bits"), {"Attributes"}},
            {Ipp("queued-job-count"), {"JobCountSinceLastReset"}},
            {Ipp("printer-resolution-default"), {"HorizontalResolution", "VerticalResolution"}},
            {Ipp("media-supported"), {"PrinterPaperNames", "PaperSizesSupported"}},
            {Ipp("media-type-supported"), {"PaperTypesAvailable"}},
            {Ipp("media-type-default"), {"DefaultPaperType"}},
            {Ipp("copies-default"), {"DefaultCopies"}},
            {Ipp("copies-supported"), {"MaxCopies"}},
            {Ipp("number-up-default"), {"DefaultNumberUp"}},
            {Ipp("number-up-supported"), {"MaxNumberUp"}},
            {Ipp("job-priority-default"), {"DefaultPriority"}},
            {Ipp("pages-per-minute"), {"AveragePagesPerMinute"}},
            {Ipp("document-format-supported"), {"MimeTypesSupported"}},
            {Ipp("document-format-default"), {"DefaultMimeType"}},
            {Ipp("charset-supported"), {"CharSetsSupported"}},
            {Ipp("charset-configured"), {"CurrentCharSet"}},
            {Ipp("generated-natural-language-supported"), {"NaturalLanguagesSupported"}},
            {Ipp("natural-language-configured"), {"CurrentNaturalLanguage"}},
            {Ipp("job-sheets-supported"), {"AvailableJobSheets"}},
            {Ipp("job-sheets-default (\"none\" is no separator page)"), {"SeparatorFile"}},
            {None("the class does not fill its identity properties from the print server"),
             {"CreationClassName", "SystemCreationClassName", "SystemName"}},
            {None("Windows spooler settings and printer languages that CUPS does not report"),
             {"CurrentCapabilities",
              "CurrentLanguage",
              "CurrentMimeType",
              "CurrentPaperType",
              "DefaultCapabilities",
              "DefaultLanguage",
              "Description",
              "DoCompleteFirst",
              "EnableBIDI",
              "EnableDevQueryPrint",
              "Hidden",
              "KeepPrintedJobs",
              "LanguagesSupported",
              "MarkingTechnology",
              "MaxSizeSupported",
              "Parameters",
              "PrintJobDataType",
              "PrintProcessor",
              "Priority",
              "StartTime",
              "UntilTime"}},
        });
    return table;
}

}  // namespace cimv2
