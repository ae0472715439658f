// Where Win32_Process's values come from: each /proc/PID directory.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_ProcessSources() {
    static const SourceTable table(
        "Win32_Process",
        {
            ClassNameEntry(),
            ComputerClassEntry({"CSCreationClassName"}),
            ComputerNameEntry({"CSName"}),
            {Rule("always \"Win32_OperatingSystem\""), {"OSCreationClassName"}},
            {File("/etc/os-release PRETTY_NAME"), {"OSName"}},
            {File("/proc/sys/kernel/osrelease"), {"WindowsVersion"}},
            {File("/proc/{Handle}, the directory's number"), {"Handle", "ProcessId"}},
            {File("/proc/{Handle}/stat ppid"), {"ParentProcessId"}},
            {File("/proc/{Handle}/stat session"), {"SessionId"}},
            {File("/proc/{Handle}/exe (root only for other users' processes)"), {"ExecutablePath"}},
            {File("/proc/{Handle}/stat comm (else the executable's base name)"), {"Name", "Caption", "Description"}},
            {File("/proc/{Handle}/cmdline"), {"CommandLine"}},
            {File("/proc/{Handle}/stat num_threads"), {"ThreadCount"}},
            {File("/proc/{Handle}/stat minflt plus majflt"), {"PageFaults"}},
            {File("/proc/{Handle}/stat stime"), {"KernelModeTime"}},
            {File("/proc/{Handle}/stat utime"), {"UserModeTime"}},
            {File("/proc/{Handle}/stat state"), {"ExecutionState"}},
            {File("/proc/{Handle}/stat nice and policy"), {"Priority"}},
            {File("/proc/{Handle}/stat starttime plus /proc/stat btime"), {"CreationDate"}},
            {File("/proc/{Handle}/status VmSize"), {"VirtualSize"}},
            {File("/proc/{Handle}/status VmPeak"), {"PeakVirtualSize"}},
            {File("/proc/{Handle}/status VmRSS"), {"WorkingSetSize"}},
            {File("/proc/{Handle}/status VmHWM"), {"PeakWorkingSetSize"}},
            {File("/proc/{Handle}/status VmSwap"), {"PageFileUsage"}},
            {File("/proc/{Handle}/status RssAnon"), {"PrivatePageCount"}},
            {File("/proc/{Handle}/io syscr and syscw (root only for other users' processes)"),
             {"ReadOperationCount", "WriteOperationCount"}},
            {File("/proc/{Handle}/io rchar and wchar (root only for other users' processes)"),
             {"ReadTransferCount", "WriteTransferCount"}},
            {File("/proc/{Handle}/fd, the open descriptors (root only for other users' processes)"), {"HandleCount"}},
            {None("Windows quotas, working-set limits and other I/O counts have no Linux counterpart; a listed "
                  "process has not ended"),
             {"MaximumWorkingSetSize", "MinimumWorkingSetSize", "OtherOperationCount", "OtherTransferCount",
              "PeakPageFileUsage", "QuotaNonPagedPoolUsage", "QuotaPagedPoolUsage", "QuotaPeakNonPagedPoolUsage",
              "QuotaPeakPagedPoolUsage", "TerminationDate"}},
        });
    return table;
}

}  // namespace cimv2
