// Printers and print jobs: the IPP state tables, the provider over a fake
// print server and over a real private cupsd (compared with what lpstat
// says of the same server), the components' decoders and the two pages.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "cimv2/core/WbemError.h"
#include "cimv2/provider/Provider.h"
#include "cimv2/sources/CupsLibrary.h"
#include "cimv2/sources/CupsPrintServer.h"
#include "cimv2/sources/IppMessage.h"
#include "cimv2/sources/PrintStates.h"
#include "cimv2/sources/TimeZone.h"
#include "components/Components.h"
#include "tests/support/FakePrintServer.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/RequiredService.h"
#include "tests/support/ScriptedIppServer.h"
#include "tests/support/ThrowawayCupsd.h"
#include "ui/pages/DateFormat.h"
#include "ui/pages/DirectQuery.h"
#include "ui/pages/PageCatalogue.h"
#include "wmi/UProcedures.h"
#include "wmi/WbemScripting.h"

using cimv2::Instance;
using cimv2::Value;
using testsupport::FakePrintServer;

namespace {

std::vector<Instance> Query(cimv2::PrintServer& server, const std::string& cls) {
    cimv2::ProviderContext context;
    context.printing = &server;
    return cimv2::Provider(context).ExecQuery("SELECT * FROM " + cls).instances;
}

const Instance* Named(const std::vector<Instance>& list, const std::string& name) {
    for (const auto& inst : list)
        if (inst.Get("Name").text == name) return &inst;
    ADD_FAILURE() << "no instance " << name;
    return nullptr;
}

std::optional<uint64_t> UInt(const Instance& inst, const char* name) {
    const Value& v = inst.Get(name);
    if (v.kind == Value::Kind::UInt) return v.u;
    return std::nullopt;
}

// Page fills read the local computer; these point it at a print server.
class LocalPrintServer {
public:
    explicit LocalPrintServer(cimv2::PrintServer& server) {
        cimv2::ProviderContext context;
        context.printing = &server;
        FLocal.Use(context);
    }

private:
    testsupport::LocalComputer FLocal;
};

class CLocaleTime {
public:
    CLocaleTime() : FSaved(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
    ~CLocaleTime() { std::setlocale(LC_TIME, FSaved.c_str()); }

private:
    std::string FSaved;
};

std::vector<std::string> Values(const ui::PageList& list, const std::string& label) {
    std::vector<std::string> values;
    for (const auto& row : list.Rows())
        if (row.property == label) values.push_back(row.value);
    return values;
}

// ---- the state tables

TEST(PrintStates, PrinterStateAndReasonsMapToWmiCodes) {
    struct Case {
        std::optional<int> state;
        std::vector<std::string> reasons;
        std::optional<uint16_t> printerStatus, extended;
        std::optional<uint32_t> printerState;
        std::optional<uint16_t> detected, extendedDetected, availability;
        std::optional<std::string> status;
    } cases[] = {
        {3, {"none"}, 3, 3, 0, 2, 2, 3, "OK"},
        {4, {"none"}, 4, 4, 11, 2, 2, 3, "OK"},
        {5, {"paused"}, 6, 8, 1, 2, 2, 9, "OK"},
        {5, {}, 1, 9, 2, 2, 2, 3, "Error"},
        {3, {"media-empty-error"}, 1, 9, 5, 4, 4, 3, "Error"},
        {5, {"media-empty-error", "paused"}, 6, 9, 5, 4, 4, 9, "Error"},
        {4, {"media-jam"}, 1, 9, 4, 8, 8, 3, "Error"},
        {3, {"toner-low-warning"}, 3, 3, 18, 5, 5, 3, "Degraded"},
        {3, {"toner-low-report"}, 3, 3, 18, 5, 5, 3, "OK"},
        {3, {"toner-empty-error"}, 1, 9, 19, 6, 6, 3, "Error"},
        {3, {"media-low-report"}, 3, 3, 0, 3, 3, 3, "OK"},
        {3, {"door-open-error"}, 1, 9, 23, 7, 7, 3, "Error"},
        {4, {"offline-report"}, 7, 7, 8, 9, 2, 8, "OK"},
        {3, {"output-area-full-warning"}, 3, 3, 12, 11, 10, 3, "Degraded"},
        {3, {"spool-area-full-error"}, 1, 9, 22, 2, 14, 3, "Error"},
        {3, {"cups-missing-filter-warning"}, 3, 3, 0, 2, 2, 3, "Degraded"},
        {3, {"vendor-specific-error"}, 1, 9, 2, 1, 1, 3, "Error"},
        // The loudest reason wins, whatever the order.
        {3, {"toner-low-report", "media-jam-error"}, 1, 9, 4, 8, 8, 3, "Error"},
        {std::nullopt,
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        std::string trace = c.state ? std::to_string(*c.state) : "no state";
        for (const auto& r : c.reasons) trace += " " + r;
        SCOPED_TRACE(trace);
        const auto m = cimv2::MapPrinterCondition(c.state, c.reasons);
        EXPECT_EQ(m.printerStatus, c.printerStatus);
        EXPECT_EQ(m.extendedPrinterStatus, c.extended);
        EXPECT_EQ(m.printerState, c.printerState);
        EXPECT_EQ(m.detectedErrorState, c.detected);
        EXPECT_EQ(m.extendedDetectedErrorState, c.extendedDetected);
        EXPECT_EQ(m.availability, c.availability);
        EXPECT_EQ(m.status, c.status);
    }
}

TEST(PrintStates, JobStatesMapToStatusMasks) {
    struct Case {
        int state;
        std::optional<uint32_t> mask;
        std::optional<std::string> jobStatus;
        const char* status;
    } cases[] = {
        {3, 0, std::nullopt, "OK"}, {4, 1, "Paused", "OK"},
        {5, 16, "Printing", "OK"},  {6, 17, "Paused, Printing", "OK"},
        {7, 256, "Deleted", "OK"},  {8, 2, "Error", "Error"},
        {9, 128, "Printed", "OK"},  {2, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto m = cimv2::MapJobCondition(c.state);
        ASSERT_EQ(m.has_value(), c.mask.has_value()) << c.state;
        if (!m) continue;
        EXPECT_EQ(m->statusMask, *c.mask) << c.state;
        EXPECT_EQ(m->jobStatus, c.jobStatus) << c.state;
        EXPECT_EQ(m->status, c.status) << c.state;
    }
}

TEST(PrintStates, UrisMediaTimesAndServers) {
    EXPECT_EQ(cimv2::UriWithoutPassword("ipp://user:secret@host:631/printers/x"), "ipp://user@host:631/printers/x");
    EXPECT_EQ(cimv2::UriWithoutPassword("smb://dom;user:p%40ss@srv/q"), "smb://dom;user@srv/q");
    EXPECT_EQ(cimv2::UriWithoutPassword("ipp://user@host/x"), "ipp://user@host/x");
    EXPECT_EQ(cimv2::UriWithoutPassword("file:/dev/null"), "file:/dev/null");
    EXPECT_EQ(cimv2::UriWithoutPassword("ipp://host/x:y@z"), "ipp://host/x:y@z");
    EXPECT_EQ(cimv2::UriHost("ipps://u:p@server.example:631/printers/lab"), "server.example");
    EXPECT_EQ(cimv2::UriHost("ipp://[fe80::1]:631/x"), "fe80::1");
    EXPECT_EQ(cimv2::UriHost("file:/dev/null"), std::nullopt);
    EXPECT_EQ(cimv2::PaperSizeCode("iso_a4_210x297mm"), 22);
    EXPECT_EQ(cimv2::PaperSizeCode("iso_a10_26x37mm"), 28);
    EXPECT_EQ(cimv2::PaperSizeCode("iso_a1_594x841mm"), 19);
    EXPECT_EQ(cimv2::PaperSizeCode("na_letter_8.5x11in"), 7);
    EXPECT_EQ(cimv2::PaperSizeCode("jis_b5_182x257mm"), 1);
    EXPECT_EQ(cimv2::tz::CimDateTime(0), "19700101000000.000000+000");
    EXPECT_EQ(cimv2::CimInterval(90061), "00000001010101.000000:000");
    EXPECT_EQ(cimv2::CimTimeOfDay("23:30"), "********233000.000000+000");
    EXPECT_EQ(cimv2::CimTimeOfDay("07:05:09"), "********070509.000000+000");
    for (const char* bad : {"indefinite", "24:00", "7:30", "23:60", "12:30:61", ""})
        EXPECT_EQ(cimv2::CimTimeOfDay(bad), std::nullopt) << bad;
    EXPECT_TRUE(cimv2::IsLocalDefaultServer("/run/cups/cups.sock", 631));
    EXPECT_TRUE(cimv2::IsLocalDefaultServer("localhost", 631));
    EXPECT_FALSE(cimv2::IsLocalDefaultServer("localhost", 8631));
    EXPECT_FALSE(cimv2::IsLocalDefaultServer("printserver.example", 631));
    EXPECT_FALSE(cimv2::IsLocalDefaultServer("/tmp/other/cups.sock", 631));
}

// ---- the provider over a fake server

TEST(PrinterClasses, ReadWhatTheServerSays) {
    FakePrintServer server = FakePrintServer::Sample();
    const auto printers = Query(server, "Win32_Printer");
    ASSERT_EQ(printers.size(), 2u);
    const Instance* office = Named(printers, "office");
    const Instance* lab = Named(printers, "lab");
    ASSERT_TRUE(office && lab);
    EXPECT_EQ(office->Get("PortName").text, "socket://user@printer.example:9100");
    EXPECT_TRUE(office->Get("Default").b);
    EXPECT_FALSE(lab->Get("Default").b);
    EXPECT_TRUE(office->Get("Local").b);
    EXPECT_TRUE(office->Get("ServerName").IsNull());
    EXPECT_TRUE(lab->Get("Network").b);
    EXPECT_EQ(lab->Get("ServerName").text, "server.example");
    EXPECT_EQ(office->Get("ShareName").text, "office");
    EXPECT_TRUE(lab->Get("ShareName").IsNull());
    EXPECT_EQ(UInt(*office, "HorizontalResolution"), 600u);
    EXPECT_EQ(UInt(*office, "VerticalResolution"), 300u);
    EXPECT_EQ(UInt(*lab, "HorizontalResolution"), 300u) << "118 dots per cm";
    EXPECT_EQ(office->Get("PaperSizesSupported"), Value::Array({Value::UInt(7), Value::UInt(22)}));
    // printer-type 0x801c: colour, duplex, black and white (and a size bit).
    EXPECT_EQ(office->Get("CapabilityDescriptions").items.size(), 3u);
    EXPECT_EQ(UInt(*office, "Attributes"), 0x1u | 0x4u | 0x8u | 0x40u);
    EXPECT_EQ(UInt(*office, "JobCountSinceLastReset"), 2u);
    EXPECT_EQ(lab->Get("ErrorDescription").text, "Paper jam in tray 2");
    EXPECT_TRUE(office->Get("ErrorDescription").IsNull());
    EXPECT_EQ(UInt(*lab, "PrinterState"), 4u);
    // Nothing the server does not say.
    for (const char* unsaid : {"Hidden", "EnableBIDI", "InstallDate", "MarkingTechnology", "Comment", "Location"})
        EXPECT_TRUE(lab->Get(unsaid).IsNull()) << unsaid;

    const auto jobs = Query(server, "Win32_PrintJob");
    ASSERT_EQ(jobs.size(), 2u);
    const Instance* held = Named(jobs, "office, 7");
    const Instance* done = Named(jobs, "office, 8");
    ASSERT_TRUE(held && done);
    EXPECT_EQ(held->Get("TimeSubmitted").text, cimv2::tz::CimDateTime(1784115000));
    EXPECT_EQ(held->Get("StartTime").text, "********233000.000000+000");
    EXPECT_TRUE(held->Get("ElapsedTime").IsNull());
    EXPECT_EQ(done->Get("ElapsedTime").text, "00000000000105.000000:000");
    EXPECT_EQ(UInt(*held, "Size"), 3072u);
    EXPECT_EQ(UInt(*done, "StatusMask"), 128u);
}

// The job's Name names the queue as the server calls it, not as its URI
// escapes it; escapes that cannot be a queue name stay as written.
TEST(PrinterClasses, JobNamesResolveTheQueueUrisEscapes) {
    const struct {
        const char* uri;
        const char* name;
    } cases[] = {
        {"ipp://localhost/printers/Drucker_B%C3%BCro", "Drucker_B\xC3\xBCro, 1"},
        {"ipp://localhost/printers/office", "office, 1"},
        {"ipp://localhost/printers/lab%20two%2b", "lab two+, 1"},
        {"ipp://localhost/printers/bad%ZZ", "bad%ZZ, 1"},
        {"ipp://localhost/printers/cut%4", "cut%4, 1"},
        {"ipp://localhost/printers/end%", "end%, 1"},
        {"ipp://localhost/printers/nul%00x", "nul%00x, 1"},
        {"ipp://localhost/printers/line%0Abreak", "line%0Abreak, 1"},
        {"ipp://localhost/printers/half%C3", "half%C3, 1"},
    };
    for (const auto& c : cases) {
        FakePrintServer server;
        cimv2::IppAttributes job;
        job.Add("job-id", cimv2::IppValue::Integer(1));
        job.Add("job-printer-uri", cimv2::IppValue::Text(c.uri));
        server.jobs.push_back(job);
        const auto jobs = Query(server, "Win32_PrintJob");
        ASSERT_EQ(jobs.size(), 1u) << c.uri;
        EXPECT_EQ(jobs[0].Get("Name").text, c.name) << c.uri;
        EXPECT_EQ(jobs[0].Get("Caption").text, c.name) << c.uri;
    }
}

TEST(PrinterClasses, NoServerNoInstancesAFailingServerAProviderFailure) {
    FakePrintServer none;
    none.running = false;
    EXPECT_TRUE(Query(none, "Win32_Printer").empty());
    EXPECT_TRUE(Query(none, "Win32_PrintJob").empty());
    // A captured tree has no print server at all.
    EXPECT_TRUE(cimv2::Provider(cimv2::ProviderContext()).ExecQuery("SELECT * FROM Win32_Printer").instances.empty());

    char pattern[] = "/tmp/sqnocups-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string absent = std::string(pattern) + "/cups.sock";
    cimv2::CupsPrintServer local(absent, true);
    EXPECT_TRUE(Query(local, "Win32_Printer").empty());
    EXPECT_TRUE(Query(local, "Win32_PrintJob").empty());
    cimv2::CupsPrintServer configured(absent, false);
    try {
        Query(configured, "Win32_Printer");
        ADD_FAILURE() << "an unreachable configured server gave no error";
    } catch (const cimv2::WbemError& e) {
        EXPECT_EQ(e.Code(), cimv2::wbem::ProviderFailure);
        EXPECT_NE(std::string(e.what()), "");
    }
    rmdir(pattern);
}

// The live configuration: a client.conf that names a server nobody runs
// fails the query with the provider-failure code and the connection's error.
TEST(PrinterClasses, AnUnreachableServerInClientConfFailsTheQuery) {
    char pattern[] = "/tmp/sqclientconf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    cupstest::WriteText(dir + "/client.conf", "ServerName " + dir + "/absent.sock\n");
    const std::string out = dir + "/out";
    std::vector<std::string> env = {"CUPS_SERVERROOT=" + dir, "HOME=" + dir, "PATH=/usr/bin:/bin", "LC_ALL=C"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string tool = SYSQUILL_QUERY_TOOL;
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("SELECT Name FROM Win32_Printer"),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string output = cupstest::ReadText(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("(0x80041004)"), std::string::npos) << output;
    EXPECT_NE(output.find(dir + "/absent.sock: No such file or directory"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}

// ---- the components

// Sets a code field whatever its integer type.
template <auto Setter, typename Record>
void SetCode(Record& record, int32_t code) {
    (record.*Setter)(code);
}

TEST(PrinterDecoders, EdgeValues) {
    using components::TPrinterProperties;
    TPrinterProperties p;
    struct Case {
        void (*set)(TPrinterProperties&, int32_t);
        std::string (TPrinterProperties::*get)() const;
        int32_t code;
        const char* text;
    } cases[] = {
        {SetCode<&TPrinterProperties::SetPrinterState>, &TPrinterProperties::PrinterStateAsString, 1, "Paused"},
        {SetCode<&TPrinterProperties::SetPrinterState>, &TPrinterProperties::PrinterStateAsString, 3,
         "Pending Deletion"},
        {SetCode<&TPrinterProperties::SetPrinterState>, &TPrinterProperties::PrinterStateAsString, 0, ""},
        {SetCode<&TPrinterProperties::SetPrinterState>, &TPrinterProperties::PrinterStateAsString, 24,
         "Server_Unknown"},
        {SetCode<&TPrinterProperties::SetCurrentLanguage>, &TPrinterProperties::CurrentLanguageAsString, 28, "QUIC"},
        {SetCode<&TPrinterProperties::SetDefaultLanguage>, &TPrinterProperties::DefaultLanguageAsString, 28, "QUIC"},
        {SetCode<&TPrinterProperties::SetDefaultLanguage>, &TPrinterProperties::DefaultLanguageAsString, 51, ""},
        {SetCode<&TPrinterProperties::SetExtendedPrinterStatus>, &TPrinterProperties::ExtendedPrinterStatusAsString, 7,
         "Offline"},
        {SetCode<&TPrinterProperties::SetExtendedPrinterStatus>, &TPrinterProperties::ExtendedPrinterStatusAsString, 15,
         "Power Save"},
        {SetCode<&TPrinterProperties::SetExtendedPrinterStatus>, &TPrinterProperties::ExtendedPrinterStatusAsString, 6,
         "Stopped Printing"},
        {SetCode<&TPrinterProperties::SetPrinterStatus>, &TPrinterProperties::PrinterStatusAsString, 6,
         "Stopped printing"},
        {SetCode<&TPrinterProperties::SetDetectedErrorState>, &TPrinterProperties::DetectedErrorStateAsString, 11,
         "Output Bin Full"},
        {SetCode<&TPrinterProperties::SetExtendedDetectedErrorState>,
         &TPrinterProperties::ExtendedDetectedErrorStateAsString, 15, "Server Unknown"},
        {SetCode<&TPrinterProperties::SetMarkingTechnology>, &TPrinterProperties::MarkingTechnologyAsString, 26,
         "eBeam"},
        {SetCode<&TPrinterProperties::SetAvailability>, &TPrinterProperties::AvailabilityAsString, 3,
         "Running or Full Power"},
        {SetCode<&TPrinterProperties::SetAvailability>, &TPrinterProperties::AvailabilityAsString, 14,
         "Power Save - Low Power Mode. The device is in a power save state but is still functioning, and may exhibit "
         "degraded performance."},
        {SetCode<&TPrinterProperties::SetAvailability>, &TPrinterProperties::AvailabilityAsString, 18, ""},
        {SetCode<&TPrinterProperties::SetConfigManagerErrorCode>, &TPrinterProperties::ConfigManagerErrorCodeAsString,
         27, "Device does not have a valid log configuration."},
        {SetCode<&TPrinterProperties::SetConfigManagerErrorCode>, &TPrinterProperties::ConfigManagerErrorCodeAsString,
         26, "Windows is still setting up the device."},
        {SetCode<&TPrinterProperties::SetStatusInfo>, &TPrinterProperties::StatusInfoAsString, 3, "Enabled"},
        {SetCode<&TPrinterProperties::SetStatusInfo>, &TPrinterProperties::StatusInfoAsString, 6, ""},
    };
    for (const auto& c : cases) {
        c.set(p, c.code);
        EXPECT_EQ((p.*c.get)(), c.text) << c.code;
    }
    using components::TPrintJobProperties;
    TPrintJobProperties job;
    for (auto [mask, text] : {std::pair{8, "Spooling"}, {24, ""}, {0, ""}, {2048, "Restart"}, {17, ""}}) {
        job.SetStatusMask(mask);
        EXPECT_EQ(job.StatusMaskAsString(), text) << mask;
        EXPECT_EQ(TPrintJobProperties::GetStatusMaskAsString(mask), text) << mask;
    }
}

// An interval and a time of day are no calendar dates: the component keeps
// them as days and fractions of a day instead of failing the fill.
TEST(PrinterDecoders, IntervalsAndTimesOfDayAreRead) {
    double field = -1;
    wmi::WMIVarToDateTime(wmi::OleVariant::Text("00000001020304.000000:000"), false, field);
    EXPECT_DOUBLE_EQ(field, 1 + (2 * 3600 + 3 * 60 + 4) / 86400.0);
    wmi::WMIVarToDateTime(wmi::OleVariant::Text("********233000.000000+000"), false, field);
    EXPECT_DOUBLE_EQ(field, 23.5 / 24);
    EXPECT_THROW(wmi::WMIVarToDateTime(wmi::OleVariant::Text("********2x3000.000000+000"), false, field),
                 wmi::EConvertError);
    EXPECT_THROW(wmi::WMIVarToDateTime(wmi::OleVariant::Text("00000000000000.000000+000"), false, field),
                 wmi::EConvertError);
}

TEST(PrinterPages, OneBlockPerObjectWithEveryRow) {
    CLocaleTime locale;
    FakePrintServer server = FakePrintServer::Sample();
    LocalPrintServer local(server);
    ui::PageList printers("Printer Caption");
    ui::FillPage(ui::Page(21), printers, ".");
    EXPECT_EQ(printers.Count(), 2u * 95);
    EXPECT_EQ(Values(printers, "Printer Caption"), (std::vector<std::string>{"office", "lab"}));
    EXPECT_EQ(Values(printers, "Printer State Code"), (std::vector<std::string>{"0", "0", "4", "4"}));
    EXPECT_EQ(Values(printers, "Printer Port Name")[0], "socket://user@printer.example:9100");
    EXPECT_EQ(Values(printers, "Printer Capabilities")[0], "{2, 3, 11}");
    EXPECT_EQ(Values(printers, "Printer Install Date")[0], "") << "no install date";

    ui::PageList jobs("Print Job Caption");
    ui::FillPage(ui::Page(22), jobs, ".");
    EXPECT_EQ(jobs.Count(), 2u * 25);
    EXPECT_EQ(Values(jobs, "Print Job Status"), (std::vector<std::string>{"Paused", "OK", "Printed", "OK"}));
    EXPECT_EQ(Values(jobs, "Print Job Start Time")[0], ui::FormatDateTime(23.5 / 24));
    EXPECT_EQ(Values(jobs, "Print Job Elapsed Time")[1], ui::FormatDateTime(65 / 86400.0));
    EXPECT_EQ(Values(jobs, "Print Job Status Mask"), (std::vector<std::string>{"Paused", "Printed"}));
}

// ---- IPP responses as the server sends them

// An IPP message built byte by byte (RFC 8010).
class IppBytes {
public:
    IppBytes& Byte(int b) {
        FBytes += static_cast<char>(b);
        return *this;
    }
    IppBytes& Short(int n) { return Byte(n >> 8).Byte(n & 0xff); }
    IppBytes& Long(int32_t n) {
        const auto u = static_cast<uint32_t>(n);
        return Short(static_cast<int>(u >> 16)).Short(static_cast<int>(u & 0xffff));
    }
    IppBytes& Text(const std::string& t) {
        Short(static_cast<int>(t.size()));
        FBytes += t;
        return *this;
    }
    // One value: its tag, its attribute's name (empty for a further value)
    // and its bytes.
    IppBytes& Value(int tag, const std::string& name, const std::string& value) {
        return Byte(tag).Text(name).Text(value);
    }
    IppBytes& Integer(int tag, const std::string& name, int32_t n) { return Byte(tag).Text(name).Short(4).Long(n); }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

// Two jobs after the operation attributes: every syntax the classes read,
// a collection (with one inside it) and the out-of-band values.
std::string TwoJobs() {
    IppBytes m;
    m.Short(0x0200).Short(0x0001).Long(7);  // version 2.0, successful-ok-ignored-or-substituted-attributes, id
    m.Byte(0x01).Value(0x47, "attributes-charset", "utf-8").Value(0x48, "attributes-natural-language", "en");
    m.Value(0x41, "status-message", "Some attributes were ignored");
    m.Byte(0x02).Integer(0x21, "job-id", 12).Integer(0x23, "job-state", 4);
    m.Byte(0x22).Text("job-preserved").Short(1).Byte(1);
    m.Byte(0x33).Text("copies-supported").Short(8).Long(1).Long(99);
    m.Byte(0x32).Text("printer-resolution").Short(9).Long(118).Long(236).Byte(4);
    m.Value(0x44, "job-state-reasons", "job-hold-until-specified").Value(0x44, "", "job-printing");
    m.Byte(0x36).Text("job-name").Short(2 + 2 + 2 + 7).Text("de").Text("Brief 1");
    m.Value(0x13, "job-impressions", "");  // no-value
    m.Value(0x34, "media-col", "").Value(0x4a, "", "media-size").Value(0x34, "", "");
    m.Value(0x4a, "", "x-dimension").Integer(0x21, "", 21000).Value(0x37, "", "").Value(0x37, "", "");
    m.Value(0x45, "job-printer-uri", "ipp://localhost/printers/office");
    m.Byte(0x02).Integer(0x21, "job-id", 13).Value(0x12, "job-name", "");  // unknown
    m.Byte(0x03);
    return m.Bytes();
}

// Gives the message a few bytes at a time, as a slow connection would.
std::function<ssize_t(char*, size_t)> InPieces(const std::string& bytes, size_t piece) {
    auto at = std::make_shared<size_t>(0);
    return [bytes, piece, at](char* buffer, size_t size) {
        const size_t n = std::min({size, piece, bytes.size() - *at});
        std::memcpy(buffer, bytes.data() + *at, n);
        *at += n;
        return static_cast<ssize_t>(n);
    };
}

TEST(IppResponses, EverySyntaxOfEveryObjectOfTheGroup) {
    std::string error;
    const auto read = cimv2::ReadIppResponse(InPieces(TwoJobs(), 3), cimv2::kIppJobGroup, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->status, 1);
    EXPECT_EQ(read->message, "Some attributes were ignored");
    ASSERT_EQ(read->objects.size(), 2u);
    const auto& job = read->objects[0];
    EXPECT_EQ(job.Integer("job-id"), 12);
    EXPECT_EQ(job.Integer("job-state"), 4);
    EXPECT_EQ(job.Boolean("job-preserved"), true);
    const auto* copies = job.First("copies-supported", cimv2::IppValue::Kind::Range);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->number, 1);
    EXPECT_EQ(copies->upper, 99);
    const auto* resolution = job.First("printer-resolution", cimv2::IppValue::Kind::Resolution);
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->number, 118);
    EXPECT_EQ(resolution->upper, 236);
    EXPECT_TRUE(resolution->dotsPerCm);
    EXPECT_EQ(job.Texts("job-state-reasons"), (std::vector<std::string>{"job-hold-until-specified", "job-printing"}));
    EXPECT_EQ(job.Text("job-name"), "Brief 1");
    EXPECT_EQ(job.Find("job-impressions"), nullptr);
    // The collection is one value the classes do not read, its members none.
    ASSERT_NE(job.Find("media-col"), nullptr);
    EXPECT_EQ(job.Find("media-col")->size(), 1u);
    EXPECT_EQ(job.Find("media-col")->front().kind, cimv2::IppValue::Kind::Other);
    EXPECT_EQ(job.Text("job-printer-uri"), "ipp://localhost/printers/office");
    EXPECT_EQ(read->objects[1].Integer("job-id"), 13);
    EXPECT_EQ(read->objects[1].Find("job-name"), nullptr);
    // Asked for printers, the same answer has none.
    const auto printers = cimv2::ReadIppResponse(InPieces(TwoJobs(), 1000), cimv2::kIppPrinterGroup, error);
    ASSERT_TRUE(printers) << error;
    EXPECT_TRUE(printers->objects.empty());
}

TEST(IppResponses, AnAnswerCutShortOrMalformedIsAnError) {
    const std::string whole = TwoJobs();
    for (size_t size = 0; size < whole.size(); ++size) {
        std::string error;
        EXPECT_FALSE(cimv2::ReadIppResponse(InPieces(whole.substr(0, size), 5), cimv2::kIppJobGroup, error)) << size;
        EXPECT_NE(error, "") << size;
    }
    IppBytes bad;
    bad.Short(0x0200).Short(0).Long(1).Byte(0x02).Byte(0x21).Text("job-id").Short(2).Short(12).Byte(0x03);
    std::string error;
    EXPECT_FALSE(cimv2::ReadIppResponse(InPieces(bad.Bytes(), 100), cimv2::kIppJobGroup, error));
    EXPECT_EQ(error, "the print server's answer has a malformed value of job-id");
    IppBytes nameless;
    nameless.Short(0x0200).Short(0).Long(1).Byte(0x02).Value(0x44, "", "orphan").Byte(0x03);
    EXPECT_FALSE(cimv2::ReadIppResponse(InPieces(nameless.Bytes(), 100), cimv2::kIppJobGroup, error));
    EXPECT_EQ(error, "the print server's answer has a value without an attribute name");
}

TEST(IppResponses, AnAnswerOverItsLimitIsAnError) {
    // Many values of one attribute, and nothing but group delimiters: both
    // cost something and both must end.
    IppBytes values, delimiters;
    values.Short(0x0200).Short(0).Long(1).Byte(0x02).Value(0x44, "job-state-reasons", "x");
    delimiters.Short(0x0200).Short(0).Long(1);
    for (int n = 0; n < 20000; ++n) values.Value(0x44, "", "x"), delimiters.Byte(0x02);
    values.Byte(0x03), delimiters.Byte(0x03);
    for (const IppBytes* answer : {&values, &delimiters}) {
        std::string error;
        ASSERT_TRUE(cimv2::ReadIppResponse(InPieces(answer->Bytes(), 4096), cimv2::kIppJobGroup, error)) << error;
        EXPECT_FALSE(cimv2::ReadIppResponse(InPieces(answer->Bytes(), 4096), cimv2::kIppJobGroup, error, 16384));
        EXPECT_EQ(error, "the print server's answer is over the limit of 16384 bytes");
    }
}

// A Get-Jobs answer: the operation attributes with "limit", then jobs.
std::string JobsAnswer(int32_t limit, std::vector<int32_t> ids) {
    IppBytes m;
    m.Short(0x0200).Short(0).Long(1);
    m.Byte(0x01).Value(0x47, "attributes-charset", "utf-8").Value(0x48, "attributes-natural-language", "en");
    m.Integer(0x21, "limit", limit);
    for (int32_t id : ids) m.Byte(0x02).Integer(0x21, "job-id", id).Integer(0x23, "job-state", 9);
    return m.Byte(0x03).Bytes();
}

std::string HttpOk(size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// Answers no cupsd gives, from a scripted server: each is a clear error or
// a listing that ends, never a wait for ever or a stray errno text.
TEST(IppServers, EndlessCutAndUnendingAnswersEnd) {
    if (!cimv2::Cups()) GTEST_SKIP() << "libcups is not installed";
    const std::string jobs = JobsAnswer(1, {1});
    struct Case {
        const char* name;
        ipptest::ScriptedIppServer::Answer answer;
        const char* message;  // empty: the listing ends without an error
        int requests;         // how many Get-Jobs requests it takes
    };
    const Case cases[] = {
        {"endless attributes",
         [](int fd, int) {
             std::string head = JobsAnswer(1, {}).substr(0, JobsAnswer(1, {}).size() - 1) + "\x02";
             if (!ipptest::ScriptedIppServer::Write(fd, HttpOk(2000000000) + head)) return false;
             IppBytes more;
             for (int n = 0; n < 1000; ++n) more.Value(0x44, "job-state-reasons", "none");
             while (ipptest::ScriptedIppServer::Write(fd, more.Bytes())) {
             }
             return false;
         },
         "The print server's answer is unreadable: the print server's answer is over the limit of 1048576 bytes", 1},
        {"answer cut short",
         [&](int fd, int) {
             ipptest::ScriptedIppServer::Write(fd, HttpOk(jobs.size()) + jobs.substr(0, jobs.size() / 2));
             return false;
         },
         "The print server's answer is unreadable: the print server's answer ends", 1},
        {"pages without end",
         [](int fd, int request) {
             return ipptest::ScriptedIppServer::Write(
                 fd, HttpOk(JobsAnswer(1, {request}).size()) + JobsAnswer(1, {request}));
         },
         "The print server's list of jobs does not end: it gave 5 pages of it and more", 5},
        {"the same page again",
         [&](int fd, int) { return ipptest::ScriptedIppServer::Write(fd, HttpOk(jobs.size()) + jobs); }, "", 2},
    };
    for (const auto& c : cases) {
        ipptest::ScriptedIppServer server(c.answer);
        ASSERT_FALSE(server.Address().empty());
        cimv2::CupsLimits limits;
        limits.answerBytes = 1u << 20;
        limits.jobPages = 5;
        cimv2::CupsPrintServer printing(server.Address(), false, limits);
        try {
            const auto listed = printing.Jobs();
            EXPECT_STREQ(c.message, "") << c.name << ": listed " << (listed ? listed->size() : 0) << " jobs";
        } catch (const cimv2::WbemError& e) {
            EXPECT_EQ(e.Code(), cimv2::wbem::ProviderFailure) << c.name;
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.name << ": " << e.what();
            EXPECT_NE(std::string(c.message), "") << c.name << ": " << e.what();
        }
        EXPECT_EQ(server.Requests(), c.requests) << c.name;
    }
}

// ---- a real cupsd

class RealCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FServer = new cupstest::Cupsd();
        if (!FServer->SkipReason().empty()) return;
        auto& s = *FServer;
        const std::string doc = (s.Dir() / "doc.txt").string();
        cupstest::WriteText(doc, "Sysquill test page\n");
        auto run = [&](std::vector<std::string> args) {
            std::string out;
            if (s.Tool(args, &out) != 0) FSetup += args[0] + ": " + out;
        };
        run({"lpadmin", "-p", "office", "-E", "-v", "file:/dev/null", "-P", s.Ppd().string(), "-L", "Room 101", "-D",
             "Office laser", "-o", "printer-is-shared=true"});
        run({"lpadmin", "-d", "office"});
        run({"lpadmin", "-p", "paused", "-E", "-v", "file:/dev/null", "-D", "Paused queue"});
        run({"cupsdisable", "paused"});
        run({"lpadmin", "-p", "jammed", "-E", "-v", "sqfail:/tray", "-o", "printer-error-policy=stop-printer"});
        run({"lpadmin", "-p", "withpass", "-E", "-v", "ipp://user:secret@127.0.0.1:9/printers/x"});
        run({"lp", "-d", "office", "-H", "hold", "-t", "Held doc", "-o", "raw", doc});
        run({"lp", "-d", "office", "-H", "23:30", "-t", "Night doc", "-o", "raw", doc});
        run({"lp", "-d", "paused", "-t", "Pending doc", "-o", "raw", doc});
        run({"lp", "-d", "jammed", "-t", "Jammed doc", "-o", "raw", doc});
        run({"lp", "-d", "office", "-t", "Printed doc", "-o", "raw", doc});
        if (!s.WaitFor({"lpstat", "-p", "jammed"}, "disabled")) FSetup += "jammed never stopped; ";
        if (!s.WaitFor({"lpstat", "-W", "completed", "-o", "office"}, "office-")) FSetup += "no job completed; ";
        FCups = new cimv2::CupsPrintServer(s.Socket(), false);
    }
    static void TearDownTestSuite() {
        delete FCups;
        delete FServer;
        FCups = nullptr;
        FServer = nullptr;
    }
    void SetUp() override {
        if (!FServer->SkipReason().empty()) {
            SYSQUILL_SKIP_WITHOUT_SERVICE(FServer->SkipReason());
        }
        ASSERT_EQ(FSetup, "");
    }
    std::string Lpstat(std::vector<std::string> args) {
        std::string out;
        args.insert(args.begin(), "lpstat");
        EXPECT_EQ(FServer->Tool(args, &out), 0) << out;
        return out;
    }

    static cupstest::Cupsd* FServer;
    static cimv2::CupsPrintServer* FCups;
    static std::string FSetup;
};
cupstest::Cupsd* RealCups::FServer = nullptr;
cimv2::CupsPrintServer* RealCups::FCups = nullptr;
std::string RealCups::FSetup;

// What `lpstat -l -p` says of each queue.
struct LpstatPrinter {
    std::string state;  // "idle", "printing", "disabled"
    std::string description, location, alerts, connection;
};

std::map<std::string, LpstatPrinter> ParsePrinters(const std::string& text) {
    std::map<std::string, LpstatPrinter> printers;
    std::istringstream in(text);
    std::string line;
    LpstatPrinter* current = nullptr;
    while (std::getline(in, line)) {
        if (line.compare(0, 8, "printer ") == 0) {
            std::istringstream words(line.substr(8));
            std::string name, first, second;
            words >> name >> first >> second;
            current = &printers[name];
            current->state = first == "is" && second == "idle." ? "idle"
                             : first == "now"                   ? "printing"
                             : first == "disabled"              ? "disabled"
                                                                : "unknown: " + line;
            continue;
        }
        if (!current || line.empty() || line[0] != '\t') continue;
        auto field = [&](const char* name, std::string& into) {
            const std::string prefix = std::string("\t") + name + ": ";
            if (line.compare(0, prefix.size(), prefix) == 0) into = line.substr(prefix.size());
        };
        field("Description", current->description);
        field("Location", current->location);
        field("Alerts", current->alerts);
        field("Connection", current->connection);
    }
    return printers;
}

// What `lpstat -o` says of each job: "queue-id  owner  size  date".
struct LpstatJob {
    std::string owner;
    uint64_t size = 0;
    int64_t submitted = 0;
};

std::map<std::string, LpstatJob> ParseJobs(const std::string& text) {
    std::map<std::string, LpstatJob> jobs;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '\t') continue;
        std::istringstream words(line);
        std::string id, owner, size, date;
        if (!(words >> id >> owner >> size)) continue;
        std::getline(words >> std::ws, date);
        const size_t dash = id.rfind('-');
        if (dash == std::string::npos || size.find_first_not_of("0123456789") != std::string::npos) continue;
        std::tm tm{};
        if (!strptime(date.c_str(), "%a %b %d %H:%M:%S %Y", &tm)) continue;
        jobs[id.substr(0, dash) + ", " + id.substr(dash + 1)] = {owner, std::stoull(size),
                                                                 static_cast<int64_t>(timegm(&tm))};
    }
    return jobs;
}

std::string Joined(const Value& list, const char* gap) {
    std::string text;
    for (const auto& item : list.items) text += (text.empty() ? "" : gap) + item.text;
    return text;
}

TEST_F(RealCups, PrintersAreTheQueuesLpstatShows) {
    const auto lpstat = ParsePrinters(Lpstat({"-l", "-p"}));
    const auto printers = Query(*FCups, "Win32_Printer");
    ASSERT_EQ(printers.size(), lpstat.size());
    ASSERT_EQ(lpstat.size(), 4u);
    for (const auto& [name, expected] : lpstat) {
        SCOPED_TRACE(name);
        const Instance* p = Named(printers, name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Get("DeviceID").text, name);
        EXPECT_EQ(p->Get("Comment").text, expected.description);
        EXPECT_EQ(p->Get("Location").IsNull() ? "" : p->Get("Location").text, expected.location);
        EXPECT_EQ(expected.alerts == "none" ? "" : expected.alerts, Joined(p->Get("ErrorInformation"), " "));
        EXPECT_EQ(p->Get("Local").b, expected.connection == "direct");
        const auto status = UInt(*p, "ExtendedPrinterStatus");
        if (expected.state == "idle") {
            EXPECT_TRUE(status == 3u || status == 9u) << *status;
        } else {
            EXPECT_EQ(expected.state, "disabled");
            EXPECT_TRUE(status == 8u || status == 9u) << *status;
        }
        EXPECT_EQ(p->Get("WorkOffline").b, expected.state == "disabled");
    }
    const std::string defaultLine = Lpstat({"-d"});
    for (const auto& p : printers)
        EXPECT_EQ(p.Get("Default").b, defaultLine.find(": " + p.Get("Name").text + "\n") != std::string::npos)
            << p.Get("Name").text;
    // Device URIs as lpstat -v gives them; the server keeps no password in them.
    const std::string devices = Lpstat({"-v"});
    for (const auto& p : printers) {
        const std::string port = p.Get("PortName").text;
        EXPECT_EQ(port.find("secret"), std::string::npos) << port;
        // lpstat shows a file: device as its path.
        const std::string shown = port.compare(0, 5, "file:") == 0 ? port.substr(5) : port;
        EXPECT_NE(devices.find("device for " + p.Get("Name").text + ": " + shown + "\n"), std::string::npos)
            << port << " in " << devices;
    }
}

TEST_F(RealCups, EachQueueInItsState) {
    const auto printers = Query(*FCups, "Win32_Printer");
    const Instance* office = Named(printers, "office");
    const Instance* paused = Named(printers, "paused");
    const Instance* jammed = Named(printers, "jammed");
    ASSERT_TRUE(office && paused && jammed);
    // Idle, shared, the default; its driver's media, resolution and colour.
    EXPECT_EQ(UInt(*office, "PrinterStatus"), 3u);
    EXPECT_EQ(UInt(*office, "PrinterState"), 0u);
    EXPECT_TRUE(office->Get("Shared").b);
    EXPECT_TRUE(office->Get("Default").b);
    EXPECT_EQ(office->Get("DriverName").text, "Sysquill Test Printer, 1.0");
    EXPECT_EQ(office->Get("PaperSizesSupported"), Value::Array({Value::UInt(7), Value::UInt(22)}));
    EXPECT_EQ(UInt(*office, "HorizontalResolution"), 600u);
    EXPECT_EQ(UInt(*office, "VerticalResolution"), 300u);
    EXPECT_NE(Joined(office->Get("CapabilityDescriptions"), ",").find("Color Printing"), std::string::npos);
    EXPECT_FALSE(office->Get("RawOnly").b);
    // Stopped by hand.
    EXPECT_EQ(UInt(*paused, "PrinterStatus"), 6u);
    EXPECT_EQ(UInt(*paused, "ExtendedPrinterStatus"), 8u);
    EXPECT_EQ(UInt(*paused, "PrinterState"), 1u);
    EXPECT_EQ(UInt(*paused, "DetectedErrorState"), 2u);
    EXPECT_FALSE(paused->Get("Shared").b);
    EXPECT_TRUE(paused->Get("RawOnly").b);
    // Stopped by its backend: out of paper.
    EXPECT_EQ(UInt(*jammed, "ExtendedPrinterStatus"), 9u);
    EXPECT_EQ(UInt(*jammed, "PrinterState"), 5u);
    EXPECT_EQ(UInt(*jammed, "DetectedErrorState"), 4u);
    EXPECT_EQ(jammed->Get("Status").text, "Error");
    EXPECT_EQ(jammed->Get("ErrorDescription").text, "Out of paper");
}

TEST_F(RealCups, JobsAreTheJobsLpstatShows) {
    const auto jobs = Query(*FCups, "Win32_PrintJob");
    const auto pending = ParseJobs(Lpstat({"-o"}));
    const auto completed = ParseJobs(Lpstat({"-W", "completed", "-o"}));
    ASSERT_EQ(pending.size(), 4u);
    ASSERT_GE(completed.size(), 1u);
    ASSERT_EQ(jobs.size(), pending.size() + completed.size());
    for (const auto* list : {&pending, &completed})
        for (const auto& [name, expected] : *list) {
            SCOPED_TRACE(name);
            const Instance* job = Named(jobs, name);
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->Get("Owner").text, expected.owner);
            EXPECT_EQ(UInt(*job, "Size"), expected.size);
            EXPECT_EQ(job->Get("TimeSubmitted").text, cimv2::tz::CimDateTime(expected.submitted));
            EXPECT_EQ(job->Get("HostPrintQueue").text, "localhost");
            const auto mask = UInt(*job, "StatusMask");
            if (list == &completed) {
                EXPECT_EQ(mask, 128u);
                EXPECT_FALSE(job->Get("ElapsedTime").IsNull());
            } else {
                EXPECT_TRUE(mask == 0u || mask == 1u) << *mask;
            }
        }
    std::map<std::string, std::string> documents;
    for (const auto& job : jobs) documents[job.Get("Document").text] = job.Get("JobStatus").text;
    EXPECT_EQ(documents["Held doc"], "Paused");
    EXPECT_EQ(documents["Night doc"], "Paused");
    EXPECT_EQ(documents["Pending doc"], "");
    EXPECT_EQ(documents["Printed doc"], "Printed");
    for (const auto& job : jobs) {
        if (job.Get("Document").text != "Night doc") continue;
        EXPECT_EQ(job.Get("StartTime").text, "********233000.000000+000");
    }
}

// Each list is one request whose whole answer is read at once: a second
// request would mean the answer was given up and asked for again.
TEST_F(RealCups, EachListIsOneRequest) {
    // The scheduler logs a request once it has answered it, and answers one
    // request at a time: once lpstat has its answer, those before are logged.
    Lpstat({"-d"});
    const size_t printers = FServer->Requests("CUPS-Get-Printers"), jobs = FServer->Requests("Get-Jobs");
    ASSERT_FALSE(Query(*FCups, "Win32_Printer").empty());
    ASSERT_FALSE(Query(*FCups, "Win32_PrintJob").empty());
    Lpstat({"-d"});
    EXPECT_EQ(FServer->Requests("CUPS-Get-Printers"), printers + 1);
    EXPECT_EQ(FServer->Requests("Get-Jobs"), jobs + 1);
}

TEST_F(RealCups, PagesShowEveryQueueAndJob) {
    LocalPrintServer local(*FCups);
    const size_t printerCount = Query(*FCups, "Win32_Printer").size();
    const size_t jobCount = Query(*FCups, "Win32_PrintJob").size();
    ui::PageList printers("Printer Caption");
    ui::FillPage(ui::Page(21), printers, ".");
    EXPECT_EQ(printers.Count(), printerCount * 95);
    EXPECT_EQ(Values(printers, "Printer Caption").size(), printerCount);
    for (const auto& port : Values(printers, "Printer Port Name")) EXPECT_EQ(port.find("secret"), std::string::npos);
    ui::PageList jobs("Print Job Caption");
    ui::FillPage(ui::Page(22), jobs, ".");
    EXPECT_EQ(jobs.Count(), jobCount * 25);
    EXPECT_EQ(Values(jobs, "Print Job Caption").size(), jobCount);
}

// An answer other than a plain "200 OK" (here: authentication asked for)
// is left to libcups, which authenticates, asks again and gives the answer
// it got: it is read as fully as one read from the connection.
TEST(RealCupsAuthentication, AnAnswerLibcupsFetchedIsReadWhole) {
    cupstest::Cupsd server(
        "  <Limit CUPS-Get-Printers Get-Jobs>\n    AuthType Default\n    Require user @SYSTEM\n"
        "    Order deny,allow\n  </Limit>\n");
    if (!server.SkipReason().empty()) {
        SYSQUILL_SKIP_WITHOUT_SERVICE(server.SkipReason());
    }
    const std::string doc = (server.Dir() / "doc.txt").string();
    cupstest::WriteText(doc, "Sysquill test page\n");
    std::string out;
    ASSERT_EQ(server.Tool({"lpadmin", "-p", "office", "-E", "-v", "file:/dev/null", "-D", "Office laser"}, &out), 0)
        << out;
    ASSERT_EQ(server.Tool({"lp", "-d", "office", "-H", "hold", "-t", "Held doc", "-o", "raw", doc}, &out), 0) << out;

    cimv2::CupsPrintServer printing(server.Socket(), false);
    const auto printers = Query(printing, "Win32_Printer");
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].Get("Name").text, "office");
    EXPECT_EQ(printers[0].Get("Comment").text, "Office laser");
    const auto jobs = Query(printing, "Win32_PrintJob");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Get("Document").text, "Held doc");
    EXPECT_EQ(jobs[0].Get("JobStatus").text, "Paused");

    // Each list was refused (to this reader, then to libcups until it
    // authenticated), then answered once, to the user libcups named. The
    // scheduler answers one request at a time and logs it once answered:
    // once lpstat has its answer, those before are logged.
    ASSERT_EQ(server.Tool({"lpstat", "-d"}, &out), 0) << out;
    const std::string accessLog = cupstest::ReadText(server.Dir() / "log/access_log");
    std::istringstream log(accessLog);
    std::map<std::string, int> refused, answered;
    for (std::string line; std::getline(log, line);)
        for (const char* operation : {"CUPS-Get-Printers", "Get-Jobs"}) {
            if (line.find(std::string(" ") + operation + " ") == std::string::npos) continue;
            if (line.find("\" 401 ") != std::string::npos) ++refused[operation];
            if (line.find(" root [") != std::string::npos && line.find("\" 200 ") != std::string::npos)
                ++answered[operation];
        }
    for (const char* operation : {"CUPS-Get-Printers", "Get-Jobs"}) {
        EXPECT_GE(refused[operation], 1) << operation << " in\n" << accessLog;
        EXPECT_EQ(answered[operation], 1) << operation << " in\n" << accessLog;
    }
}

// Asked for what it reads from each job's file, cupsd gives at most 500
// jobs of its history in one answer: every job is still listed.
TEST(RealCupsHistory, MoreJobsThanOneAnswerHolds) {
    cupstest::Cupsd server;
    if (!server.SkipReason().empty()) {
        SYSQUILL_SKIP_WITHOUT_SERVICE(server.SkipReason());
    }
    ASSERT_EQ(server.Tool({"lpadmin", "-p", "many", "-E", "-v", "file:/dev/null"}), 0);
    ASSERT_EQ(server.Tool({"cupsdisable", "many"}), 0);
    const cimv2::CupsApi* cups = cimv2::Cups();
    ASSERT_NE(cups, nullptr);
    http_t* http = cups->httpConnect2(server.Socket().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                      30000, nullptr);
    ASSERT_NE(http, nullptr);
    constexpr size_t kJobs = 501;
    for (size_t j = 0; j < kJobs; ++j) {
        ipp_t* request = cups->ippNewRequest(IPP_OP_CREATE_JOB);
        cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           "ipp://localhost/printers/many");
        cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
        cups->ippDelete(cups->cupsDoRequest(http, request, "/"));
        ASSERT_LE(cups->cupsLastError(), IPP_STATUS_OK_EVENTS_COMPLETE) << cups->cupsLastErrorString();
    }
    cups->httpClose(http);
    cimv2::CupsPrintServer printing(server.Socket(), false);
    const auto jobs = Query(printing, "Win32_PrintJob");
    std::set<uint64_t> ids;
    for (const auto& job : jobs) ids.insert(UInt(job, "JobId").value_or(0));
    EXPECT_EQ(jobs.size(), kJobs);
    EXPECT_EQ(ids.size(), kJobs);
    EXPECT_EQ(ids.count(0), 0u);
}

}  // namespace
