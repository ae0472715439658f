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
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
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

// As the program compares for the window.
TComparison CompareSnapshot(const QString& file, const std::string& host) {
    cli::Comparison comparison = cli::CompareWithSnapshot(QFile::encodeName(file).toStdString(), host);
    return {std::move(comparison.rows), std::move(comparison.unread)};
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
    EXPECT_EQ(items,
              (QStringList{"Open Snapshot...", "Compare with Snapshot...", "Back to This Computer", "", "Exit"}));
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

// The snapshot is made to differ from "." in three services and to have
// lost its processes; the comparison page shows exactly that.
TEST_F(SnapshotWindow, CompareWithSnapshotShowsExactlyThePlantedDifferences) {
    const fs::path machine = fs::path(SYSQUILL_FIXTURES) / "this-vm";
    Use(machine);
    window.SetSnapshotComparer(CompareSnapshot);
    const QString file = Captured(machine, "vm");
    const auto services = cimv2::Provider(MachineContext(machine, printing))
                              .ExecQuery("SELECT Name, StartMode FROM Win32_Service")
                              .instances;
    ASSERT_GE(services.size(), 3u);
    const std::string gone = services[0].Get("Name").text, changed = services[1].Get("Name").text;
    const std::string copied = services[2].Get("Name").text, startMode = services[1].Get("StartMode").text;
    for (const std::string& name : {gone, changed, copied}) ASSERT_EQ(name.find('\''), std::string::npos);
    Sql(file, "DELETE FROM Win32_Service WHERE Name = '" + gone + "';" +
                  "UPDATE Win32_Service SET StartMode = 'Planted' WHERE Name = '" + changed + "';" +
                  "CREATE TEMP TABLE Copy AS SELECT * FROM Win32_Service WHERE Name = '" + copied + "';" +
                  "UPDATE Copy SET Name = 'planted.service';" + "INSERT INTO Win32_Service SELECT * FROM Copy;" +
                  "INSERT INTO SnapshotError VALUES (1, 'Win32_Process', 2147749889, 'planted failure');");

    QAction* compare = Command(window, "mniCompareSnapshot");
    ASSERT_TRUE(compare && compare->isVisible());
    dialogs.openAnswers.push_back(file);
    compare->trigger();
    ASSERT_EQ(dialogs.openPrompts.size(), 1u);
    EXPECT_EQ(dialogs.openPrompts[0][0], "Compare with Snapshot");
    EXPECT_TRUE(window.ComparisonIsActive());
    EXPECT_TRUE(window.Busy());
    EXPECT_EQ(window.ProgressLine()->text(), "Comparing this computer with " + file);
    ASSERT_TRUE(Settle(window));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
    EXPECT_TRUE(window.DescriptionLine()->text().startsWith(
        "What differs between the snapshot in this-vm.sqlite (OldValue) and this computer now (NewValue)"))
        << window.DescriptionLine()->text().toStdString();
    EXPECT_EQ(window.SourceNotesLine()->text(), "Win32_Process not compared: planted failure (0x80041001)");

    TComparisonModel* model = window.ComparisonModel();
    QStringList columns;
    for (int c = 0; c < model->columnCount(); ++c) columns << model->headerData(c, Qt::Horizontal).toString();
    ASSERT_EQ(columns, (QStringList{"Class", "Change", "Instance", "Property", "OldValue", "NewValue"}));
    // Change: the instance's name, the property, old and new value (null:
    // none), and the row's tint.
    struct Expected {
        std::string name, property;
        std::optional<std::string> before, after;
        QColor tint;
    };
    const std::map<std::string, Expected> expected = {
        {"added", {gone, "", std::nullopt, std::nullopt, TComparisonModel::kAdded}},
        {"removed", {"planted.service", "", std::nullopt, std::nullopt, TComparisonModel::kRemoved}},
        {"changed", {changed, "StartMode", "Planted", startMode, TComparisonModel::kChanged}},
    };
    ASSERT_EQ(model->rowCount(), 3);
    std::set<std::string> seen;
    auto cell = [&](int row, int column) -> std::optional<std::string> {
        const QVariant shown = model->index(row, column).data();
        if (!shown.isValid()) return std::nullopt;
        return shown.toString().toStdString();
    };
    for (int row = 0; row < 3; ++row) {
        const std::string change = cell(row, 1).value_or("");
        SCOPED_TRACE(change);
        ASSERT_EQ(expected.count(change), 1u);
        seen.insert(change);
        const Expected& e = expected.at(change);
        EXPECT_EQ(cell(row, 0), "Win32_Service");
        EXPECT_NE(cell(row, 2).value_or("").find("Name=\"" + e.name + "\""), std::string::npos) << *cell(row, 2);
        EXPECT_EQ(cell(row, 3).value_or(""), e.property);
        EXPECT_EQ(cell(row, 4), e.before);
        EXPECT_EQ(cell(row, 5), e.after);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(model->index(row, c).data(Qt::BackgroundRole).value<QColor>(), e.tint);
        if (!e.before) {
            EXPECT_EQ(model->index(row, 4).data(Qt::ToolTipRole).toString(), "null");
        }
    }
    EXPECT_EQ(seen.size(), 3u);

    // Search, export and refresh work on the comparison.
    window.SearchBox()->setText("PLANTED.service");
    window.SearchButton()->click();
    ASSERT_TRUE(window.ComparisonView()->currentIndex().isValid());
    EXPECT_EQ(cell(window.ComparisonView()->currentIndex().row(), 1), "removed");
    // Each search goes on from the row found last, wrapping to the top.
    window.SearchBox()->setText("win32_service");
    const int from = window.ComparisonView()->currentIndex().row();
    for (int step = 1; step <= 3; ++step) {
        window.SearchButton()->click();
        EXPECT_EQ(window.ComparisonView()->currentIndex().row(), (from + step) % 3);
    }
    window.SearchBox()->setText("nothing of the kind");
    window.SearchButton()->click();
    EXPECT_EQ(dialogs.messages, QStringList{TForm1::kNoHits});
    const QString exported = File("differences.csv");
    dialogs.answers.push_back(exported);
    window.ExportButton()->click();
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string csv = written.readAll().toStdString();
    EXPECT_EQ(csv, model->Csv());
    EXPECT_EQ(csv.rfind("Class,Change,Instance,Property,OldValue,NewValue\r\n", 0), 0u) << csv;
    EXPECT_NE(csv.find(",StartMode,Planted," + startMode + "\r\n"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    window.CopyAction(TForm1::CopyWhat::PageText)->trigger();  // the pages' command: nothing to do here
    window.RefreshButton()->click();
    EXPECT_EQ(model->rowCount(), 3);  // kept while read anew
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(model->rowCount(), 3);

    // A page command shows the pages again; another machine empties the comparison.
    window.CommandAction(kBiosPage)->trigger();
    EXPECT_FALSE(window.ComparisonIsActive());
    ASSERT_TRUE(Settle(window));
    window.OpenSnapshot(file);
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(Settle(window));

    // A file that is no snapshot: the error box, an empty comparison.
    dialogs.openAnswers.push_back(File("missing.sqlite"));
    compare->trigger();
    ASSERT_TRUE(Settle(window));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("Cannot open the snapshot")) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(window.ComparisonIsActive());
    EXPECT_EQ(model->rowCount(), 0);
}

// Without a program that reads snapshots, the window does not offer to.
TEST(SnapshotWindowAlone, SnapshotCommandsAreOfferedOnlyWithAReader) {
    TRecordedDialogs dialogs;
    TForm1 window(&dialogs);
    QAction* open = window.findChild<QAction*>("mniOpenSnapshot");
    QAction* compare = window.findChild<QAction*>("mniCompareSnapshot");
    ASSERT_TRUE(open && compare);
    EXPECT_FALSE(open->isVisible());
    EXPECT_FALSE(compare->isVisible());
    window.SetSnapshotOpener(ReadSnapshot);
    window.SetSnapshotComparer(CompareSnapshot);
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(compare->isVisible());
}

}  // namespace
