// Snapshots in the window: every page shows what the machine the snapshot
// was taken of showed; File > Open Snapshot changes machines at once and
// Back to This Computer returns; a file that is no snapshot changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "app/cli/SnapshotCommands.h"
#include "snapshot/SnapshotFile.h"
#include "snapshot/Sqlite.h"
#include "tests/support/FakePrintServer.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/RecordedDialogs.h"
#include "tests/support/SettledWindow.h"
#include "tests/support/SlowHost.h"
#include "ui/frmMain.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Settle;

constexpr int kBiosPage = 2;
constexpr int kServicesPage = 9;
constexpr const char* kMoment = "2026-07-15T12:00:00Z";

// As the program reads a file for the window.
TSnapshotMachine ReadSnapshot(const QString& file) {
    cli::SnapshotMachine machine = cli::OpenSnapshotMachine(QFile::encodeName(file).toStdString());
    return {machine.backend, machine.host, machine.moment, file};
}

// A captured machine as "." reads it, with a print server beside it (a
// tree has none of its own).
cimv2::ProviderContext MachineContext(const fs::path& machine, testsupport::FakePrintServer& printing) {
    cimv2::ProviderContext context = testsupport::FixtureContext(machine);
    context.printing = &printing;
    return context;
}

// Writes what context's machine answers into file, as --capture does.
void Capture(const cimv2::ProviderContext& context, const QString& file, const std::string& host) {
    cimv2::Provider provider(context);
    auto classes = snapshot::CaptureClasses([&](const std::string& wql) { return provider.ExecQuery(wql); });
    snapshot::AppendSnapshot(QFile::encodeName(file).toStdString(), {0, host, kMoment, "test", false}, classes);
}

void Sql(const QString& file, const std::string& sql) {
    snapshot::Database db(QFile::encodeName(file).toStdString(), snapshot::Database::Mode::ReadWriteCreate);
    db.Exec(sql);
}

// A row as the page holds it, header rows marked.
using Row = std::tuple<std::string, std::string, bool, bool>;
std::vector<Row> RowsOf(const ui::PageList& list) {
    std::vector<Row> rows;
    for (size_t n = 0; n < list.Count(); ++n)
        rows.emplace_back(list.Row(n).property, list.Row(n).value, list.Row(n).hasValue, list.IsHeaderRow(n));
    return rows;
}

std::vector<int> FilledPages() {
    std::vector<int> pages;
    for (const ui::PageInfo& page : ui::Pages())
        if (page.fill) pages.push_back(page.index);
    return pages;
}

QAction* Command(TForm1& window, const char* name) { return window.findChild<QAction*>(name); }

class SnapshotWindow : public ::testing::Test {
protected:
    SnapshotWindow() : window(&dialogs) {
        window.SetSnapshotOpener(ReadSnapshot);
        machines = testsupport::FixtureMachines();
    }

    QString File(const QString& name) const { return dir.filePath(name); }
    // A fixture captured into a file of its own name.
    QString Captured(const fs::path& machine, const std::string& host) {
        const QString file = File(QString::fromStdString(machine.filename().string()) + ".sqlite");
        Capture(MachineContext(machine, printing), file, host);
        return file;
    }
    void Use(const fs::path& machine) { computer.Use(MachineContext(machine, printing)); }
    // The page's rows once its command has filled it.
    std::vector<Row> Shown(int page) {
        window.CommandAction(page)->trigger();
        EXPECT_TRUE(Settle(window));
        return RowsOf(window.List(page));
    }

    QTemporaryDir dir;
    std::vector<fs::path> machines;
    testsupport::FakePrintServer printing = testsupport::FakePrintServer::Sample();
    // Declared before the window, so the window is gone before "." is restored.
    testsupport::LocalComputer computer;
    TRecordedDialogs dialogs;
    TForm1 window;
};

// "." is another machine while the snapshot is read, so every row shown
// can only have come from the file.
TEST_F(SnapshotWindow, EveryPageShowsWhatTheMachineItWasTakenOfShowed) {
    ASSERT_GE(machines.size(), 2u);
    const std::vector<int> pages = FilledPages();
    for (size_t m = 0; m < machines.size(); ++m) {
        SCOPED_TRACE(machines[m].filename().string());
        Use(machines[m]);
        const QString file = Captured(machines[m], machines[m].filename().string());
        std::map<int, std::vector<Row>> rows;
        std::map<int, QString> notes;
        for (int page : pages) {
            rows[page] = Shown(page);
            notes[page] = window.SourceNotesLine()->text();
        }
        const QStringList errors = dialogs.errors, messages = dialogs.messages;
        dialogs.errors.clear();
        dialogs.messages.clear();

        Use(machines[(m + 1) % machines.size()]);
        window.OpenSnapshot(file);
        ASSERT_TRUE(Settle(window));
        for (int page : pages) {
            EXPECT_EQ(Shown(page), rows[page]) << ui::Page(page).caption;
            EXPECT_EQ(window.SourceNotesLine()->text(), notes[page]) << ui::Page(page).caption;
        }
        // The boxes the fills raised, the same from the file as from the tree.
        EXPECT_EQ(dialogs.errors, errors);
        EXPECT_EQ(dialogs.messages, messages);
        dialogs.errors.clear();
        dialogs.messages.clear();
        window.UseThisComputer();
        ASSERT_TRUE(Settle(window));
    }
}

TEST_F(SnapshotWindow, FileMenuOpensASnapshotAndGoesBackToThisComputer) {
    const fs::path taken = fs::path(SYSQUILL_FIXTURES) / "physical-desktop";
    const fs::path here = fs::path(SYSQUILL_FIXTURES) / "memory-server";
    const QString file = Captured(taken, "desk\x1b[2J");
    Use(taken);
    const std::vector<Row> takenRows = Shown(kBiosPage);
    Use(here);
    const std::vector<Row> hereRows = Shown(kBiosPage);
    ASSERT_FALSE(takenRows.empty() || hereRows.empty());
    ASSERT_NE(takenRows, hereRows);

    // File comes first, on Alt+F, Exit last.
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.first()->text(), "&File");
    QStringList items;
    for (QAction* item : bar.first()->menu()->actions()) items << item->text();
    EXPECT_EQ(items, (QStringList{"Open Snapshot...", "Back to This Computer", "", "Exit"}));
    QAction* open = Command(window, "mniOpenSnapshot");
    QAction* back = Command(window, "mniThisComputer");
    ASSERT_TRUE(open && back);
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(back->isEnabled());
    const QString thisComputer = window.MachineLine()->text();
    EXPECT_TRUE(thisComputer.startsWith("This computer: ")) << thisComputer.toStdString();

    // Cancelled: nothing changes.
    open->trigger();
    ASSERT_EQ(dialogs.openPrompts.size(), 1u);
    EXPECT_EQ(dialogs.openPrompts[0][0], "Open Snapshot");
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(RowsOf(window.List(kBiosPage)), hereRows);
    EXPECT_EQ(window.MachineLine()->text(), thisComputer);

    // The former machine's rows go before the snapshot has said a word.
    dialogs.openAnswers.push_back(file);
    open->trigger();
    EXPECT_TRUE(window.Busy());
    EXPECT_EQ(window.Model(kBiosPage)->rowCount(), 0);
    EXPECT_EQ(window.MachineLine()->text(),
              "Snapshot of desk\\x1b[2J at 2026-07-15T12:00:00Z (physical-desktop.sqlite)");
    EXPECT_EQ(window.MachineLine()->toolTip(), file);
    EXPECT_EQ(window.ProgressLine()->text(), "Reading BIOS from the snapshot of desk\\x1b[2J: 0 rows so far");
    EXPECT_EQ(window.HostBox()->text(), ".");
    EXPECT_TRUE(back->isEnabled());
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(RowsOf(window.List(kBiosPage)), takenRows);
    // Refresh and Connect to "." read the snapshot still.
    window.RefreshButton()->click();
    ASSERT_TRUE(Settle(window));
    window.ConnectButton()->click();
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(RowsOf(window.List(kBiosPage)), takenRows);
    EXPECT_TRUE(window.ReadsSnapshot());

    back->trigger();
    EXPECT_EQ(window.Model(kBiosPage)->rowCount(), 0);
    EXPECT_EQ(window.MachineLine()->text(), thisComputer);
    EXPECT_EQ(window.MachineLine()->toolTip(), "");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(window.ReadsSnapshot());
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(RowsOf(window.List(kBiosPage)), hereRows);

    // From another host too.
    testsupport::SlowHosts slow;
    slow.gate->Open();
    window.SetHost(testsupport::SlowHosts::kHost);
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(window.CurrentHost(), ".");
    EXPECT_EQ(window.HostBox()->text(), ".");
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(RowsOf(window.List(kBiosPage)), hereRows);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
}

// Whether the window was on this computer or on a snapshot, a file it
// cannot read is an error box and the window stays where it was.
TEST_F(SnapshotWindow, AFileThatIsNoSnapshotChangesNothing) {
    const fs::path taken = fs::path(SYSQUILL_FIXTURES) / "physical-desktop";
    const QString good = Captured(taken, "desk");
    struct Case {
        const char* what;
        QString file;
        const char* said;
    };
    std::vector<Case> cases = {
        {"missing", File("missing.sqlite"), "Cannot open the snapshot"},
        {"text", File("notes.txt"), "is not a Sysquill snapshot"},
        {"empty", File("empty.sqlite"), "is not a Sysquill snapshot"},
        {"another program's database", File("other.sqlite"), "is not a Sysquill snapshot"},
        {"without its tables", File("cut.sqlite"), "is damaged: it has no table SnapshotProperty"},
        {"without a snapshot", File("none.sqlite"), "holds no snapshot"},
    };
    std::ofstream(QFile::encodeName(cases[1].file).toStdString()) << "not a database, just some words\n";
    std::ofstream(QFile::encodeName(cases[2].file).toStdString());
    Sql(cases[3].file, "CREATE TABLE Notes(Text TEXT)");
    for (size_t n : {4, 5}) ASSERT_TRUE(QFile::copy(good, cases[n].file));
    Sql(cases[4].file, "DROP TABLE SnapshotProperty");
    Sql(cases[5].file, "DELETE FROM Snapshot");

    Use(fs::path(SYSQUILL_FIXTURES) / "memory-server");
    for (bool fromSnapshot : {false, true}) {
        if (fromSnapshot) window.OpenSnapshot(good);
        const std::vector<Row> rows = Shown(kBiosPage);
        ASSERT_FALSE(rows.empty());
        const QString machine = window.MachineLine()->text();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromSnapshot ? " from a snapshot" : " from this computer"));
            dialogs.errors.clear();
            dialogs.openAnswers.push_back(c.file);
            Command(window, "mniOpenSnapshot")->trigger();
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].contains(c.said)) << dialogs.errors[0].toStdString();
            EXPECT_FALSE(window.Busy());
            EXPECT_EQ(window.MachineLine()->text(), machine);
            EXPECT_EQ(window.ReadsSnapshot(), fromSnapshot);
            EXPECT_EQ(RowsOf(window.List(kBiosPage)), rows);
            // "." still answers as before.
            window.RefreshButton()->click();
            ASSERT_TRUE(Settle(window));
            EXPECT_EQ(RowsOf(window.List(kBiosPage)), rows);
        }
    }
}

// A snapshot whose header is sound but a class's values are not: that
// page's fill says so, the others still show.
TEST_F(SnapshotWindow, AClassDamagedInsideTheFileIsThatPagesError) {
    const fs::path taken = fs::path(SYSQUILL_FIXTURES) / "debian-workstation";
    const QString file = Captured(taken, "workstation");
    Use(taken);
    const std::vector<Row> bios = Shown(kBiosPage);
    Sql(file, "UPDATE Win32_Service SET Started = 'yes'");
    window.OpenSnapshot(file);
    ASSERT_TRUE(Settle(window));
    Shown(kServicesPage);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("is damaged: Win32_Service.Started")) << dialogs.errors[0].toStdString();
    EXPECT_EQ(Shown(kBiosPage), bios);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// Without a program that reads snapshots, the window does not offer to.
TEST(SnapshotWindowAlone, OpenSnapshotIsOfferedOnlyWithAReader) {
    TRecordedDialogs dialogs;
    TForm1 window(&dialogs);
    QAction* open = window.findChild<QAction*>("mniOpenSnapshot");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isVisible());
    window.SetSnapshotOpener(ReadSnapshot);
    EXPECT_TRUE(open->isVisible());
}

}  // namespace
