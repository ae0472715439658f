// Where Win32_PrintJob's values come from: the print server's IPP job
// attributes.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_PrintJobSources() {
    static const SourceTable table(
        "Win32_PrintJob", {
                              {Ipp("job-id"), {"JobId"}},
                              {Ipp("job-printer-uri's queue name and job-id"), {"Name", "Caption", "Description"}},
                              {Ipp("job-name"), {"Document"}},
                              {Ipp("job-originating-user-name"), {"Owner"}},
                              {Ipp("job-originating-host-name"), {"HostPrintQueue"}},
                              {Ipp("job-k-octets"), {"Size"}},
                              {Ipp("job-impressions"), {"TotalPages"}},
                              {Ipp("job-impressions-completed"), {"PagesPrinted"}},
                              {Ipp("job-priority"), {"Priority"}},
                              {Ipp("document-format-supplied"), {"DataType"}},
                              {Ipp("time-at-creation"), {"TimeSubmitted"}},
                              {Ipp("time-at-processing to time-at-completed (or now)"), {"ElapsedTime"}},
                              {Ipp("job-hold-until"), {"StartTime"}},
                              {Ipp("job-state"), {"JobStatus", "StatusMask", "Status"}},
                              {None("Windows spooler and paper settings of a job that IPP does not report"),
                               {"Color", "DriverName", "Notify", "PaperLength", "PaperSize", "PaperWidth", "Parameters",
                                "PrintProcessor", "SizeHigh", "UntilTime"}},
                          });
    return table;
}

}  // namespace cimv2
