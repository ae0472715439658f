#pragma once
// The main window: toolbar, menu, 49 pages with hidden tabs, status bar.
#include <QMainWindow>
#include <QThreadPool>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ComparisonModel.h"
#include "ui/Dialogs.h"
#include "ui/ListModel.h"
#include "ui/SnapshotMachine.h"
#include "ui/pages/PageCatalogue.h"
#include "ui/pages/PageList.h"
#include "wmi/Notice.h"
#include "wmi/SourceNoteChannel.h"

class QAction;
class QCompleter;
class QLabel;
class QStringListModel;
class QTimer;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeView;
struct TFillJob;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Sysquill 1.0.2");
    static inline const QString kHomeMessage = QStringLiteral("This is the Home TAB, select a different TAB first");
    static inline const QString kNoHits = QStringLiteral("No further hits found");

    // dialogs: null for real message boxes and save dialog.
    explicit TForm1(TDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // What a menu command does: shows only that page's tab and fills it.
    void ShowPage(int index);
    void pgc1Change();
    void btn1Click();  // Refresh
    void btn2Click();  // Exit
    void btn3Click();  // Export
    void btn4Click();  // Run Search
    void spd5Click();  // Connect
    void edt1Change();

    // Runs a command; an error that escapes it is shown in an error box.
    void RunCommand(const std::function<void()>& command);

    // Whether a fill is being read on the worker; Idle() says when it is over.
    bool Busy() const;
    // Gives up the running fill: its page keeps the rows it had.
    void CancelWork();
    // The machine the next fill reads: a host text ("." for this computer).
    // Another host than before empties every page at once.
    void SetHost(const std::string& host);
    // The local computer is a captured tree read in place of this one.
    void SetCapturedTree(const QString& dir);

    // What File > Open Snapshot reads a file with; without one the command
    // is not offered.
    void SetSnapshotOpener(TSnapshotOpener open);
    // File > Open Snapshot: asks for a file, then reads it as OpenSnapshot does.
    void OpenSnapshotClick();
    // Reads file in place of this computer. Throws, the window left on the
    // machine it was on, when the file cannot be read.
    void OpenSnapshot(const QString& file);
    // From now on "." is machine: the former machine's rows go at once and
    // the page shown is read anew.
    void UseSnapshot(TSnapshotMachine machine);
    // File > Back to This Computer: this computer (or the tree it was
    // started on) again, after a snapshot or another host.
    void UseThisComputer();
    // Whether "." reads a snapshot.
    bool ReadsSnapshot() const { return FSnapshot.backend != nullptr; }

    // What File > Compare with Snapshot compares with; without one the
    // command is not offered.
    void SetSnapshotComparer(TSnapshotComparer compare);
    // File > Compare with Snapshot: asks for a file, then compares as
    // CompareWithSnapshot does.
    void CompareWithSnapshotClick();
    // Shows the comparison page in place of the pages and fills it, on the
    // worker, with what differs between the snapshot in file and the current
    // host now. A page command shows the pages again.
    void CompareWithSnapshot(const QString& file);
    bool ComparisonIsActive() const;
    TComparisonModel* ComparisonModel() { return FComparisonModel; }
    QTreeView* ComparisonView() { return FComparisonView; }

    // What the copy commands take.
    enum class CopyWhat { Value, Rows, PageText, PageCsv };
    void Copy(CopyWhat what);
    QAction* CopyAction(CopyWhat what) { return FCopyActions.at(static_cast<size_t>(what)); }

    // Geometry, the last page and the recent hosts, from the last run.
    // Whether there was a geometry to restore.
    bool RestoreSettings();
    void SaveSettings() const;
    // The page shown when the window last closed; Home when none.
    int RememberedPage() const;
    QStringList RecentHosts() const;

    // The About box's text: version, what the rows are read from, licence.
    static QString AboutText();
    static inline const QString kManualAddress = QStringLiteral("man:sysquill(1)");
    void ShowAbout();
    // Opens the manual page in the desktop's viewer.
    void ShowHelp();

    const std::string& CurrentHost() const { return FCurrentHost; }
    // The list of the last completed dispatch; null before the first one.
    ui::PageList* CurrentList();
    int CurrentPage() const { return FCurrentPage; }
    ui::PageList& List(int index) { return *FLists.at(static_cast<size_t>(index)); }
    TPageListModel* Model(int index) { return FModels.at(static_cast<size_t>(index)); }
    QTreeView* ListView(int index) { return FViews.at(static_cast<size_t>(index)); }
    // The command's action; null for pages no command shows.
    QAction* CommandAction(int index) { return FActions.at(static_cast<size_t>(index)); }
    QAction* HomeAction() { return FActions[0]; }
    QTabWidget* Pages() { return pgc1; }
    QLineEdit* SearchBox() { return edt1; }
    QLineEdit* HostBox() { return edt2; }
    QLabel* DescriptionLine() { return FDescription; }
    QLabel* ComputerLineLabel() { return FComputerLine; }
    // The status bar's line that says why the last fill's values are null.
    QLabel* SourceNotesLine() { return FSourceNotes; }
    QToolButton* RefreshButton() { return btn1; }
    QToolButton* ExitButton() { return btn2; }
    QToolButton* ExportButton() { return btn3; }
    QToolButton* SearchButton() { return btn4; }
    QToolButton* ConnectButton() { return spd5; }
    QToolButton* StopButton() { return FStop; }
    // What is being read and how far; empty when nothing is.
    QLabel* ProgressLine() { return FProgress; }
    // Which machine the rows come from.
    QLabel* MachineLine() { return FMachine; }
    const ui::RowRef& Found() const { return FFound; }
    // Swaps a page's routine (tests drive the dispatch's error paths with it).
    void SetFillRoutine(int index, ui::FillRoutine fill, ui::Guard guard);

signals:
    // The worker has nothing left to read and its results are shown.
    void Idle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A snapshot file the user picks; nothing when none is picked.
    std::optional<QString> AskSnapshotFile(const QString& title);
    void FormCreate();
    void BuildShortcuts();
    void BuildCopyActions();
    void StartFill(int index, bool describe);
    void ShowDescription(int index);
    void FillDone(const std::shared_ptr<TFillJob>& job);
    void EndWork();
    void ShowProgress();
    void ShowMachine();
    // Empties every page and drops the running fill: the rows belong to a
    // machine the window no longer reads.
    void ForgetRows();
    // "." from now on, the page shown read anew.
    void ReadLocalComputer();
    void BuildFileMenu(QString& taken);
    void RememberHost(const QString& host);
    // Shows a notice raised by a fill on whichever thread it ran.
    void ShowNotice(wmi::NoticeKind kind, const QString& text);
    void BuildToolbar();
    void BuildMenu();
    void BuildPages();
    QWidget* BuildHomePage();
    bool HomeIsActive() const;
    void StartJob(const std::shared_ptr<TFillJob>& job);
    void StartComparison();
    void ComparisonDone(TFillJob& job);
    QWidget* BuildComparisonPage();
    QString MachineName() const;
    void UpdateMenus();
    void ShowSourceNotes();

    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs;
    wmi::NoticeHandler FPreviousNotice;
    wmi::SourceNoteHandler FPreviousSourceNotes;
    // Each class and cause once, as the queries of the running fill met them.
    std::vector<cimv2::SourceNote> FFillNotes;
    // What the last fill's page lacks when it came back without rows.
    std::string FEmptyPage;

    QTabWidget* pgc1 = nullptr;
    // The pages, or the comparison page in their place.
    QStackedWidget* FStack = nullptr;
    QLineEdit* edt1 = nullptr;  // search box
    QLineEdit* edt2 = nullptr;  // host box
    QToolButton* btn1 = nullptr;
    QToolButton* btn2 = nullptr;
    QToolButton* btn3 = nullptr;
    QToolButton* btn4 = nullptr;
    QToolButton* spd5 = nullptr;
    QLabel* FDescription = nullptr;
    QLabel* FComputerLine = nullptr;
    QLabel* FSourceNotes = nullptr;
    QLabel* FProgress = nullptr;
    QLabel* FMachine = nullptr;
    QToolButton* FStop = nullptr;
    QTimer* FProgressTimer = nullptr;
    QCompleter* FHostCompleter = nullptr;
    QStringListModel* FRecentHosts = nullptr;
    std::array<QAction*, 4> FCopyActions{};

    std::array<ui::PageInfo, ui::kPageCount> FPages;
    std::array<std::unique_ptr<ui::PageList>, ui::kPageCount> FLists;
    std::array<TPageListModel*, ui::kPageCount> FModels{};
    std::array<QTreeView*, ui::kPageCount> FViews{};
    std::array<QAction*, ui::kPageCount> FActions{};
    std::vector<QMenu*> FMenus;

    std::string FCurrentHost = ".";
    int FCurrentPage = -1;
    ui::RowRef FFound;
    QString FSaveName = QStringLiteral("sysquill");
    QString FCapturedTree;
    TSnapshotOpener FOpenSnapshot;
    // Empty while "." is this computer (or its captured tree).
    TSnapshotMachine FSnapshot;
    QAction* FOpenSnapshotAction = nullptr;
    QAction* FCompareAction = nullptr;
    TSnapshotComparer FCompare;
    QString FComparisonFile;
    TComparisonModel* FComparisonModel = nullptr;
    QTreeView* FComparisonView = nullptr;
    QAction* FThisComputerAction = nullptr;

    // The fill whose rows the window waits for; null when idle. One worker
    // thread reads in turn, so a replaced fill ends before the next begins.
    std::shared_ptr<TFillJob> FRunning;
    bool FCursorShown = false;
    QThreadPool FWorker;
};
