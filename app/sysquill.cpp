// sysquill: the window. Without a display it says so and prints a hardware
// page through the query tool's page printer instead.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/LiveMachine.h"
#include "app/cli/PageCommands.h"
#include "app/cli/QueryArguments.h"
#include "app/cli/SnapshotCommands.h"
#include "cimv2/core/SafeText.h"
#include "cimv2/core/WbemError.h"
#include "remote/HostText.h"
#include "ui/Theme.h"
#include "ui/frmMain.h"
#include "ui/pages/DirectQuery.h"
#include "wmi/WbemScripting.h"

namespace {

constexpr const char* kUsage =
    "usage: sysquill [Qt options] [-H|--host H] [-r|--root DIR] [--page NAME]\n"
    "       sysquill [Qt options] --snapshot FILE [--page NAME]\n"
    "       sysquill --screenshots DIR [INDEX...]\n"
    "       sysquill --version | --help\n"
    "--host opens the window on another computer (over ssh), --root on a captured\n"
    "tree read in place of this computer, --snapshot on a snapshot file (written by\n"
    "sysquill-query --capture) read in its place, --page on a page (its caption,\n"
    "menu command or list name, as sysquill-query --pages lists them).\n"
    "Without a display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset) it prints\n"
    "that page, or a hardware page, as sysquill-query --page does.\n";

// What the command line asks for. The window takes Qt's own options (which
// QApplication removes before the second look) and the screenshot run.
struct Arguments {
    enum class Action { Window, Screenshots, Help, Version, Usage } action = Action::Window;
    std::string problem;
    QStringList screenshots;  // the folder, then page indexes
    std::string host = ".";
    std::string root;
    std::string snapshot;
    const ui::PageInfo* page = nullptr;
};

Arguments Problem(std::string text) {
    Arguments result;
    result.action = Arguments::Action::Usage;
    result.problem = std::move(text);
    return result;
}

// --host, --root, --snapshot and --page as the query tool reads them;
// anything else it takes is no option of the window's.
Arguments ParseWindowOptions(const QStringList& args) {
    std::vector<std::string> words;
    for (const QString& a : args.mid(1)) words.push_back(a.toStdString());
    cli::QueryOptions options;
    if (std::string problem = cli::ReadQueryOptions(words, options); !problem.empty()) return Problem(problem);
    if (!options.queries.empty()) return Problem("unknown argument " + options.queries.front());
    const cli::QueryOptions unset;
    if (options.formatGiven || !options.csvFile.empty() || options.listPages || options.listClasses ||
        !options.captureFile.empty() || options.compare || options.anonymize || options.allProperties ||
        options.explain || !options.hostsFile.empty() || options.parallel != unset.parallel)
        return Problem("the window takes --host, --root, --snapshot and --page; the others are sysquill-query's");
    if (options.hosts.size() > 1) return Problem("the window opens on one host; --host is given once");
    if (!options.snapshotFile.empty() && (!options.root.empty() || options.host != "."))
        return Problem("--snapshot FILE is the machine: it goes without --host and --root");
    Arguments result;
    if (!wmi::IsLocalServer(options.host)) {
        try {
            remote::ParseHostText(options.host);
        } catch (const std::exception& e) {
            return Problem("the host \"" + options.host + "\" is refused: " + e.what());
        }
    }
    result.host = options.host;
    result.root = options.root;
    result.snapshot = options.snapshotFile;
    if (!options.page.empty()) {
        result.page = ui::FindPage(options.page);
        if (!result.page || !result.page->fill)
            return Problem("no page named \"" + options.page + "\" (sysquill-query --pages lists them)");
    }
    return result;
}

Arguments ParseArguments(const QStringList& args) {
    Arguments result;
    for (const QString& a : args.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            result.action = Arguments::Action::Help;
            return result;
        }
        if (a == QLatin1String("--version")) result.action = Arguments::Action::Version;
    }
    if (result.action == Arguments::Action::Version || args.size() < 2) return result;
    if (args[1] != QLatin1String("--screenshots")) return ParseWindowOptions(args);
    if (args.size() < 3) return Problem("--screenshots needs a folder");
    for (const QString& page : args.mid(3)) {
        bool number = false;
        int index = page.toInt(&number);
        if (!number || index < 0 || index >= ui::kPageCount)
            return Problem("no page with the index " + page.toStdString());
    }
    result.action = Arguments::Action::Screenshots;
    result.screenshots = args.mid(2);
    return result;
}

// A tree that is not there is a mistake, not an empty machine. Returns the
// problem, or empty when the window reads the tree from now on.
std::string UseTree(const std::string& dir) {
    cimv2::SystemRoot root(dir);
    if (int error = root.OpenError())
        return "cannot read the tree \"" + cimv2::EscapeControls(dir) + "\" given by --root: " + std::strerror(error);
    cli::UseMachineAt(root);
    return {};
}

// What File > Open Snapshot and --snapshot read a file with.
TSnapshotMachine ReadSnapshot(const QString& file) {
    cli::SnapshotMachine machine = cli::OpenSnapshotMachine(QFile::encodeName(file).toStdString());
    return {machine.backend, machine.host, machine.moment, file};
}

// What File > Compare with Snapshot runs.
TComparison CompareSnapshot(const QString& file, const std::string& host) {
    cli::Comparison comparison = cli::CompareWithSnapshot(QFile::encodeName(file).toStdString(), host);
    return {std::move(comparison.rows), std::move(comparison.unread)};
}

// The snapshot of --snapshot, or nothing with the reason on standard error.
std::optional<TSnapshotMachine> CommandLineSnapshot(const std::string& file) {
    try {
        return ReadSnapshot(QString::fromStdString(file));
    } catch (const cimv2::WbemError& e) {
        std::cerr << "sysquill: " << cimv2::EscapeControls(cimv2::FormatWbemError(e.Message(), e.Code())) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "sysquill: " << cimv2::EscapeControls(e.what()) << '\n';
    }
    return std::nullopt;
}

bool HaveDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// The first hardware page with rows on this machine (a virtual machine
// often has no base board), Base Board when none has any.
std::string PageToPrint() {
    for (int index : {48, 46, 30}) {
        const ui::PageInfo& page = ui::Page(index);
        ui::PageList list(page.headerLabel);
        if (!ui::RunPageFill(page, list, ".") && !list.Empty()) return page.caption;
    }
    return ui::Page(48).caption;
}

// Messages of the screenshot run go to the terminal; nobody is there to click.
class TConsoleDialogs : public TDialogs {
public:
    void ShowMessage(const QString& text) override { std::cerr << text.toStdString() << '\n'; }
    void ShowError(const QString& text) override { std::cerr << "error: " << text.toStdString() << '\n'; }
    std::optional<QString> PromptSaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> PromptOpenFile(const QString&, const QString&) override { return std::nullopt; }
    void ShowAbout(const QString&, const QString& text) override { std::cerr << text.toStdString() << '\n'; }
    bool OpenDocument(const QString&) override { return false; }
};

// Developer aid for scripts/screenshots.sh: Home and every page of the
// given indexes, one PNG each, then quit.
int WriteScreenshots(QApplication& app, const QString& folder, const QStringList& pages) {
    TConsoleDialogs dialogs;
    TForm1 window(&dialogs);
    window.resize(1188, 847);
    window.show();
    QDir().mkpath(folder);
    int written = 0;
    auto shoot = [&](int index) {
        QEventLoop filled;
        QObject::connect(&window, &TForm1::Idle, &filled, &QEventLoop::quit);
        window.ShowPage(index);
        if (window.Busy()) filled.exec();
        for (int n = 0; n < 5; ++n) app.processEvents();
        QString name = QStringLiteral("%1/%2-%3.png")
                           .arg(folder)
                           .arg(index, 2, 10, QLatin1Char('0'))
                           .arg(window.Pages()->tabText(index).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (window.grab().save(name)) {
            std::cout << name.toStdString() << '\n';
            ++written;
        }
    };
    shoot(0);
    for (const QString& page : pages) shoot(page.toInt());
    return written == pages.size() + 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList rawArgs;
    for (int n = 0; n < argc; ++n) rawArgs << QString::fromLocal8Bit(argv[n]);
    Arguments arguments = ParseArguments(rawArgs);
    if (arguments.action == Arguments::Action::Help) {
        std::cout << kUsage;
        return 0;
    }
    if (arguments.action == Arguments::Action::Version) {
        std::cout << "sysquill " << SYSQUILL_VERSION << '\n';
        return 0;
    }
    cli::UseLiveMachine();
    if (!HaveDisplay()) {
        // Qt's options mean nothing without a display.
        if (arguments.action == Arguments::Action::Usage) {
            std::cerr << "sysquill: " << arguments.problem << '\n' << kUsage;
            return 2;
        }
        if (arguments.action == Arguments::Action::Screenshots) {
            std::cerr << "sysquill: --screenshots needs a display\n";
            return 1;
        }
        if (!arguments.root.empty()) {
            if (std::string problem = UseTree(arguments.root); !problem.empty()) {
                std::cerr << "sysquill: " << problem << '\n';
                return 2;
            }
        }
        if (!arguments.snapshot.empty()) {
            std::optional<TSnapshotMachine> snapshot = CommandLineSnapshot(arguments.snapshot);
            if (!snapshot) return 1;
            wmi::SetLocalBackend(snapshot->backend);
        }
        std::setlocale(LC_ALL, "");
        const std::string page = arguments.page ? arguments.page->caption : PageToPrint();
        std::cout << "sysquill: no display (DISPLAY and WAYLAND_DISPLAY are unset); printing the \"" << page
                  << "\" page with the query tool's page printer instead\n";
        cli::StreamOutput out(std::cout), err(std::cerr);
        return cli::PrintPage(page, arguments.host, "", cli::Format::Table, out, err);
    }
    QApplication app(argc, argv);
    // Settings live in ~/.config/Sysquill/Sysquill.conf.
    QApplication::setOrganizationName(QStringLiteral("Sysquill"));
    QApplication::setApplicationName(QStringLiteral("Sysquill"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sysquill"));
    // The installed desktop entry and icon (data/) carry this name.
    QApplication::setDesktopFileName(QStringLiteral("org.sysquill.Sysquill"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.sysquill.Sysquill")));
    app.setStyleSheet(SysquillStyleSheet());

    // QApplication has taken its own options out by now.
    arguments = ParseArguments(QApplication::arguments());
    if (arguments.action == Arguments::Action::Usage) {
        std::cerr << "sysquill: " << arguments.problem << '\n' << kUsage;
        return 2;
    }
    if (arguments.action == Arguments::Action::Screenshots)
        return WriteScreenshots(app, arguments.screenshots[0], arguments.screenshots.mid(1));

    if (!arguments.root.empty()) {
        if (std::string problem = UseTree(arguments.root); !problem.empty()) {
            std::cerr << "sysquill: " << problem << '\n';
            return 2;
        }
    }
    // A file that cannot be read ends the run before a window shows.
    std::optional<TSnapshotMachine> snapshot;
    if (!arguments.snapshot.empty()) {
        snapshot = CommandLineSnapshot(arguments.snapshot);
        if (!snapshot) return 1;
    }

    TForm1 window;
    window.SetSnapshotOpener(ReadSnapshot);
    window.SetSnapshotComparer(CompareSnapshot);
    if (!arguments.root.empty()) window.SetCapturedTree(QString::fromStdString(arguments.root));
    if (snapshot) window.UseSnapshot(std::move(*snapshot));
    if (window.RestoreSettings())
        window.show();
    else
        window.showMaximized();
    window.SetHost(arguments.host);
    const int page = arguments.page ? arguments.page->index : window.RememberedPage();
    if (page != ui::kHomePage) window.RunCommand([&] { window.ShowPage(page); });
    return QApplication::exec();
}
