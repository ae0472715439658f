// The window's event loop while it reads: the longest time it went without
// handling an event, while the "Process" page fills from a machine of
// 10,000 processes and while a host answers only after 25 seconds. A timed
// program, not a test: it prints its figures.
//
//   window_stall [SECONDS]    (the host's silence; 25 by default)
#include <stdlib.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "remote/SshTransport.h"
#include "tests/support/StandInSsh.h"
#include "ui/frmMain.h"
#include "ui/pages/PageCatalogue.h"
#include "wmi/WbemScripting.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProcesses = 10000;

// Boxes go to the terminal: a benchmark has nobody to click them.
class TPrintedDialogs : public TDialogs {
public:
    void ShowMessage(const QString& text) override { std::cerr << "message: " << text.toStdString() << '\n'; }
    void ShowError(const QString& text) override { std::cerr << "error: " << text.toStdString() << '\n'; }
    std::optional<QString> PromptSaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return answer;
    }
    std::optional<QString> PromptOpenFile(const QString&, const QString&) override { return std::nullopt; }
    void ShowAbout(const QString&, const QString&) override {}
    bool OpenDocument(const QString&) override { return false; }
    std::optional<QString> answer;
};

std::string ReadAll(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// A captured machine with kProcesses copies of its first process.
fs::path BigProcessTree(const fs::path& into) {
    const fs::path from = fs::path(SYSQUILL_FIXTURES) / "this-vm" / "tree";
    // The fixture holds symlinks and odd files on purpose; cp keeps them as they are.
    const std::string copy = "cp -a '" + from.string() + "' '" + into.string() + "'";
    if (std::system(copy.c_str()) != 0) throw std::runtime_error("cannot copy the fixture tree");
    const fs::path first = from / "proc" / "1";
    const std::string stat = ReadAll(first / "stat");
    const std::string status = ReadAll(first / "status");
    const std::string cmdline = ReadAll(first / "cmdline");
    for (int n = 0; n < kProcesses; ++n) {
        const std::string pid = std::to_string(100000 + n);
        const fs::path dir = into / "proc" / pid;
        fs::create_directories(dir);
        std::ofstream(dir / "stat", std::ios::binary) << pid << stat.substr(stat.find(' '));
        std::ofstream(dir / "status", std::ios::binary) << status;
        std::ofstream(dir / "cmdline", std::ios::binary) << cmdline;
    }
    return into;
}

// The longest gap between two wake-ups of the event loop while work runs.
class StallMeter {
public:
    StallMeter() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { Tick(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { Tick(); });
        // Something to wake for, so an idle loop is not counted as a stall.
        FPulse.setTimerType(Qt::PreciseTimer);
        FPulse.setInterval(5);
        QObject::connect(&FPulse, &QTimer::timeout, [] {});
        FPulse.start();
    }
    void Reset() {
        FLongest = 0;
        FClock.restart();
    }
    double LongestMs() const { return static_cast<double>(FLongest) / 1e6; }

private:
    void Tick() {
        if (!FClock.isValid()) return FClock.start();
        FLongest = std::max(FLongest, FClock.nsecsElapsed());
        FClock.restart();
    }
    QTimer FPulse;
    QElapsedTimer FClock;
    qint64 FLongest = 0;
};

// Runs the command and the event loop until the window is idle again.
double Measure(TForm1& window, StallMeter& meter, const std::function<void()>& command, qint64& wallMs) {
    QEventLoop loop;
    QObject::connect(&window, &TForm1::Idle, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    meter.Reset();
    command();
    if (window.Busy()) loop.exec();
    wallMs = wall.elapsed();
    return meter.LongestMs();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int silence = argc > 1 ? std::atoi(argv[1]) : 25;
    QApplication app(argc, argv);

    char pattern[] = "/tmp/sysquill-stall-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path scratch = pattern;
    const fs::path tree = BigProcessTree(scratch / "tree");
    cimv2::ProviderContext context;
    context.root = cimv2::SystemRoot(tree.string());
    wmi::SetLocalContext(context);

    TPrintedDialogs dialogs;
    TForm1 window(&dialogs);
    window.show();
    StallMeter meter;
    const int processPage = ui::FindPage("Process")->index;
    qint64 wallMs = 0;

    double stall = Measure(
        window, meter, [&] { window.ShowPage(processPage); }, wallMs);
    std::printf("Process page, %d processes: %d rows in %lld ms; longest stall %.1f ms\n", kProcesses + 8,
                window.Model(processPage)->rowCount(), static_cast<long long>(wallMs), stall);

    stall = Measure(
        window, meter, [&] { window.RefreshButton()->click(); }, wallMs);
    std::printf("Process page refreshed: %d rows in %lld ms; longest stall %.1f ms\n",
                window.Model(processPage)->rowCount(), static_cast<long long>(wallMs), stall);

    // The export writes on the UI thread: its own figure.
    dialogs.answer = QString::fromStdString((scratch / "process.csv").string());
    QElapsedTimer exportClock;
    exportClock.start();
    window.ExportButton()->click();
    std::printf("Export of the Process page (%ju bytes): UI thread busy %lld ms\n",
                static_cast<uintmax_t>(fs::file_size(scratch / "process.csv")),
                static_cast<long long>(exportClock.elapsed()));

    // A host that says nothing for a while, then answers from the same tree.
    sshtest::StandInSsh farSide;
    farSide.InstallAgent("sleep " + std::to_string(silence) + "\nexec " + std::string(SYSQUILL_AGENT) +
                         " --stdio --root " + tree.string() + "\n");
    remote::SshConfig config = farSide.Config();
    config.helloTimeout = std::chrono::seconds(silence + 60);
    remote::SetSshConfig(config);
    remote::InstallSshTransport();
    const int remotePage = ui::FindPage("Computer")->index;
    window.SetHost("slow-host");
    stall = Measure(
        window, meter, [&] { window.ShowPage(remotePage); }, wallMs);
    std::printf("Computer page from a host silent for %d s: %d rows in %lld ms; longest stall %.1f ms\n", silence,
                window.Model(remotePage)->rowCount(), static_cast<long long>(wallMs), stall);

    remote::CloseSshConnections();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
