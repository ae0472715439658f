// The window while it reads: the user is never locked out. A slow host
// holds each fill at a gate the test opens, so every step waits on an event.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "tests/support/RecordedDialogs.h"
#include "tests/support/SettledWindow.h"
#include "tests/support/SlowHost.h"
#include "ui/Theme.h"
#include "ui/frmMain.h"
#include "ui/pages/ListTools.h"
#include "wmi/Notice.h"

namespace {

using cimv2::Value;
using testsupport::Settle;
using testsupport::SlowHosts;

constexpr int kBusPage = 46;
constexpr int kBaseBoardPage = 48;
constexpr int kBiosPage = 2;

class WorkingWindow : public ::testing::Test {
protected:
    WorkingWindow() : window(&dialogs) {
        std::vector<fakewbem::Object> buses;
        buses.push_back(fakewbem::BusObject("PCI_BUS_0", "Alpha bus", "PCI, bus \"zero\"", 0));
        buses.push_back(fakewbem::BusObject("USB_1", "=HYPERLINK(\"x\")", "", 1));
        slow.answers->AddClass(fakewbem::BusSchema(), buses);
        slow.answers->AddClass(fakewbem::BaseBoardSchema(), {{{"Tag", Value::Text("Base Board")},
                                                              {"Caption", Value::Text("Base Board")},
                                                              {"Product", Value::Text("PRIME B450")},
                                                              {"HostingBoard", Value::Bool(true)}}});
        window.SetHost(SlowHosts::kHost);
    }
    ~WorkingWindow() override { slow.gate->Open(); }

    // The window as the user has it: shown and active, so its keys work.
    void ShowActive() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The page filled with the gate open.
    void Filled(int page) {
        slow.gate->Open();
        window.CommandAction(page)->trigger();
        ASSERT_TRUE(Settle(window));
        slow.gate->Close();
    }
    int Rows(int page) { return window.Model(page)->rowCount(); }

    SlowHosts slow;
    TRecordedDialogs dialogs;
    TForm1 window;
};

TEST_F(WorkingWindow, EventsAreHandledWhileAFillWaitsForItsHost) {
    window.CommandAction(kBusPage)->trigger();
    slow.gate->WaitEntered(1);
    EXPECT_TRUE(window.Busy());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(window.StopButton()->isEnabled());
    EXPECT_EQ(window.ProgressLine()->text(), "Reading Bus from slowhost: 0 rows so far");
    EXPECT_EQ(window.MachineLine()->text(), "Host: slowhost");

    // A timer and a menu command are handled while the host keeps silent.
    QTimer tick;
    tick.setSingleShot(true);
    QSignalSpy ticked(&tick, &QTimer::timeout);
    tick.start(0);
    ASSERT_TRUE(ticked.wait());
    window.HomeAction()->trigger();
    EXPECT_EQ(window.Pages()->currentIndex(), ui::kHomePage);
    EXPECT_TRUE(window.Busy());
    EXPECT_EQ(slow.gate->Cancelled(), 0);

    slow.gate->Open();
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(Rows(kBusPage), 10);
    EXPECT_EQ(window.CurrentList(), &window.List(kBusPage));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.ProgressLine()->text(), "");
    EXPECT_FALSE(window.StopButton()->isEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Esc and the Stop button each give up the fill at once: the page keeps
// its rows, the failure of the given-up request is no error box, and an
// answer that comes after all is dropped.
TEST_F(WorkingWindow, EscAndStopCancelAndALateAnswerIsDropped) {
    ShowActive();
    Filled(kBusPage);
    ASSERT_EQ(Rows(kBusPage), 10);
    slow.answers->AddClass(fakewbem::BusSchema(), {fakewbem::BusObject("ONLY", "later", "", 9)});
    struct Case {
        const char* what;
        bool hostHearsTheCancel;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"Esc", true, [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"Stop", false, [&] { window.StopButton()->click(); }},
    };
    int entered = 1;
    for (const Case& c : cases) {
        slow.gate->ignoreCancel = !c.hostHearsTheCancel;
        window.RefreshButton()->click();
        slow.gate->WaitEntered(++entered);
        ASSERT_TRUE(window.Busy()) << c.what;
        QSignalSpy idle(&window, &TForm1::Idle);
        c.cancel();
        EXPECT_EQ(idle.count(), 1) << c.what;
        EXPECT_FALSE(window.Busy()) << c.what;
        EXPECT_FALSE(window.StopButton()->isEnabled()) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_EQ(Rows(kBusPage), 10) << c.what;
    }
    EXPECT_EQ(slow.gate->Cancelled(), 1);  // the host that hears it gave up at once
    // The host that did not hear it answers now; the worker reads in turn, so
    // once the next page is in, whatever the given-up fills left is handled.
    slow.gate->Open();
    window.CommandAction(kBaseBoardPage)->trigger();
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(Rows(kBaseBoardPage), 14);
    EXPECT_EQ(Rows(kBusPage), 10);
    EXPECT_EQ(window.Model(kBusPage)->index(0, 1).data().toString(), "Alpha bus");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WorkingWindow, AnotherHostEmptiesThePagesAtOnce) {
    Filled(kBusPage);
    ASSERT_EQ(Rows(kBusPage), 10);
    window.HostBox()->setText(SlowHosts::kOtherHost);
    window.ConnectButton()->click();
    EXPECT_EQ(Rows(kBusPage), 0);  // before the new host has said a word
    EXPECT_EQ(window.MachineLine()->text(), "Host: otherhost");
    slow.gate->WaitEntered(2);
    slow.gate->Open();
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(Rows(kBusPage), 10);
    // The same host again keeps the rows while they are read anew.
    slow.gate->Close();
    window.ConnectButton()->click();
    EXPECT_EQ(Rows(kBusPage), 10);
    slow.gate->Open();
    ASSERT_TRUE(Settle(window));
}

// A command given while a fill runs replaces it: the page asked for last is
// the one shown and filled, and the first fill's request was given up.
TEST_F(WorkingWindow, ACommandWhileAFillRunsReplacesIt) {
    window.CommandAction(kBusPage)->trigger();
    slow.gate->WaitEntered(1);
    window.CommandAction(kBaseBoardPage)->trigger();
    slow.gate->WaitLeft(1);
    EXPECT_EQ(slow.gate->Cancelled(), 1);
    slow.gate->Open();
    ASSERT_TRUE(Settle(window));
    EXPECT_EQ(window.Pages()->currentIndex(), kBaseBoardPage);
    EXPECT_EQ(window.CurrentList(), &window.List(kBaseBoardPage));
    EXPECT_EQ(Rows(kBaseBoardPage), 14);
    EXPECT_EQ(window.Model(kBaseBoardPage)->index(4, 1).data().toString(), "PRIME B450");
    EXPECT_EQ(Rows(kBusPage), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
}

TEST_F(WorkingWindow, Keys) {
    ShowActive();
    Filled(kBusPage);
    slow.gate->Open();
    QTreeView* view = window.ListView(kBusPage);
    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<bool()> done;
    };
    const size_t queries = slow.answers->queries.size();
    int prompts = 0;
    const Case cases[] = {
        {"F5 refreshes", [&] { QTest::keyClick(&window, Qt::Key_F5); },
         [&] { return Settle(window) && slow.answers->queries.size() == queries + 1; }},
        {"Ctrl+F goes to the search box", [&] { QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier); },
         [&] { return QApplication::focusWidget() == window.SearchBox(); }},
        {"Enter in the search box finds",
         [&] {
             window.SearchBox()->setText("alpha");
             QTest::keyClick(window.SearchBox(), Qt::Key_Return);
         },
         [&] { return view->currentIndex().row() == 0; }},
        {"F3 finds the next hit", [&] { QTest::keyClick(&window, Qt::Key_F3); },
         [&] { return view->currentIndex().row() == 0 && dialogs.messages.isEmpty(); }},
        {"F3 again wraps",
         [&] {
             window.SearchBox()->setText("bus");
             QTest::keyClick(&window, Qt::Key_F3);
             QTest::keyClick(&window, Qt::Key_F3);
         },
         [&] { return view->currentIndex().row() == 1; }},
        {"Ctrl+S exports",
         [&] {
             prompts = static_cast<int>(dialogs.prompts.size());
             QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
         },
         [&] { return static_cast<int>(dialogs.prompts.size()) == prompts + 1; }},
        {"Ctrl+L goes to the host box", [&] { QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier); },
         [&] {
             return QApplication::focusWidget() == window.HostBox() && window.HostBox()->selectedText() == "slowhost";
         }},
        {"Enter in the host box connects",
         [&] {
             window.HostBox()->setText(SlowHosts::kOtherHost);
             QTest::keyClick(window.HostBox(), Qt::Key_Return);
         },
         [&] { return Settle(window) && window.CurrentHost() == SlowHosts::kOtherHost && Rows(kBusPage) == 10; }},
        {"Ctrl+Q quits", [&] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); },
         [&] { return !window.isVisible(); }},
    };
    for (const Case& c : cases) {
        c.press();
        EXPECT_TRUE(c.done()) << c.what;
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
}

TEST_F(WorkingWindow, EveryMenuHasAnAltLetterOfItsOwn) {
    QString letters;
    for (QAction* menu : window.menuBar()->actions()) {
        const QKeySequence alt = QKeySequence::mnemonic(menu->text());
        ASSERT_FALSE(alt.isEmpty()) << menu->text().toStdString();
        const QString letter = alt.toString().right(1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << menu->text().toStdString();
        letters += letter;
    }
    EXPECT_GE(letters.size(), 10);
}

TEST_F(WorkingWindow, CopyTakesAValueRowsOrThePageAsTextOrCsv) {
    ShowActive();
    Filled(kBusPage);
    QTreeView* view = window.ListView(kBusPage);
    QClipboard* clipboard = QApplication::clipboard();
    view->setFocus();
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Bus Description\tPCI, bus \"zero\"\nBus Device ID\tPCI_BUS_0\n");

    window.CopyAction(TForm1::CopyWhat::Value)->trigger();
    EXPECT_EQ(clipboard->text(), "PCI, bus \"zero\"");

    window.CopyAction(TForm1::CopyWhat::PageText)->trigger();
    const QStringList lines = clipboard->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[5], "Bus Caption\t=HYPERLINK(\"x\")");

    window.CopyAction(TForm1::CopyWhat::PageCsv)->trigger();
    EXPECT_EQ(clipboard->text().toStdString(), ui::ListToCsv(window.List(kBusPage)));
    // The export's writer: a formula is text to a spreadsheet.
    EXPECT_TRUE(clipboard->text().contains("Bus Caption,\"'=HYPERLINK(\"\"x\"\")\"\r\n"))
        << clipboard->text().toStdString();

    // The list's context menu offers the four.
    QStringList offered;
    for (QAction* action : view->actions()) offered << action->text();
    EXPECT_EQ(offered, (QStringList{"Copy Value", "Copy Row", "Copy Page as Text", "Copy Page as CSV"}));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
}

TEST_F(WorkingWindow, SettingsComeBackInTheNextRun) {
    QSettings().clear();
    {
        TRecordedDialogs otherDialogs;
        TForm1 first(&otherDialogs);
        EXPECT_FALSE(first.RestoreSettings());
        EXPECT_EQ(first.RememberedPage(), ui::kHomePage);
        first.SetHost(SlowHosts::kOtherHost);
        first.SetHost(SlowHosts::kHost);
        slow.gate->Open();
        first.CommandAction(kBaseBoardPage)->trigger();
        ASSERT_TRUE(Settle(first));
        first.resize(700, 500);
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.close();
    }
    TRecordedDialogs otherDialogs;
    TForm1 next(&otherDialogs);
    EXPECT_TRUE(next.RestoreSettings());
    EXPECT_EQ(next.size(), QSize(700, 500));
    EXPECT_EQ(next.RememberedPage(), kBaseBoardPage);
    EXPECT_EQ(next.RecentHosts().mid(0, 2), (QStringList{"slowhost", "otherhost"}));
    // The host box offers them.
    auto* offered = qobject_cast<QStringListModel*>(next.HostBox()->completer()->model());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->stringList(), next.RecentHosts());
    // No password or other secret is kept: only these keys.
    EXPECT_EQ(QSettings().allKeys(), (QStringList{"hosts/recent", "window/geometry", "window/lastPage"}));
    QSettings().clear();
}

TEST_F(WorkingWindow, TheStatusBarNamesTheMachine) {
    window.SetHost(".");
    EXPECT_TRUE(window.MachineLine()->text().startsWith("This computer: "))
        << window.MachineLine()->text().toStdString();
    window.SetCapturedTree("/srv/captures/laptop");
    EXPECT_EQ(window.MachineLine()->text(), "Captured tree: /srv/captures/laptop");
    window.SetHost("user@far\x1b[2J");
    EXPECT_EQ(window.MachineLine()->text(), "Host: user@far\\x1b[2J");
}

TEST_F(WorkingWindow, AboutAndManual) {
    window.findChild<QAction*>("mniAbout")->trigger();
    ASSERT_EQ(dialogs.abouts.size(), 1u);
    const QString about = dialogs.abouts[0][1];
    EXPECT_TRUE(about.startsWith("Sysquill 1.0.2\n")) << about.toStdString();
    EXPECT_TRUE(about.contains("The authors have not chosen a licence for Sysquill yet")) << about.toStdString();
    EXPECT_TRUE(about.contains("sysquill-agent")) << about.toStdString();

    window.findChild<QAction*>("mniManual")->trigger();
    EXPECT_EQ(dialogs.opened, QStringList{"man:sysquill(1)"});
    EXPECT_TRUE(dialogs.errors.isEmpty());
    dialogs.canOpen = false;
    window.findChild<QAction*>("mniManual")->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// A component's warning raised on the worker reaches the box on the UI thread.
class ThreadRecordingDialogs : public TRecordedDialogs {
public:
    void ShowError(const QString& text) override {
        threads.push_back(QThread::currentThread());
        TRecordedDialogs::ShowError(text);
    }
    std::vector<QThread*> threads;
};

void WarnThenFill(ui::PageList& list, const std::string&) {
    list.Clear();
    wmi::ShowNotice(wmi::NoticeKind::Warning, "from the worker");
    list.AddRow("BIOS Caption", "written");
}

TEST(WorkingWindowNotices, ABoxRaisedByAFillIsShownOnTheUiThread) {
    ThreadRecordingDialogs recorded;
    TForm1 window(&recorded);
    window.SetFillRoutine(kBiosPage, WarnThenFill, ui::Guard::None);
    window.CommandAction(kBiosPage)->trigger();
    ASSERT_TRUE(Settle(window));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorded.errors, QStringList{"from the worker"});
    EXPECT_EQ(recorded.threads, std::vector<QThread*>{QThread::currentThread()});
    EXPECT_EQ(window.Model(kBiosPage)->rowCount(), 1);
}

}  // namespace

namespace {

// A dark desktop stays dark in the window; header rows keep their orange.
TEST(WindowTheme, TheStyleFollowsTheDesktopPaletteButHeaderRowsStayOrange) {
    const QString sheet = SysquillStyleSheet();
    EXPECT_FALSE(sheet.contains(QRegularExpression("#[0-9a-fA-F]{3}|rgb|white|black"))) << sheet.toStdString();

    const QColor darkBase(28, 30, 34);
    QPalette dark = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) dark.setColor(role, darkBase);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        dark.setColor(role, QColor(230, 230, 230));
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark);
    {
        SlowHosts slow;
        slow.answers->AddClass(fakewbem::BusSchema(), {fakewbem::BusObject("PCI_BUS_0", "Alpha bus", "", 0)});
        slow.gate->Open();
        TRecordedDialogs dialogs;
        TForm1 window(&dialogs);
        window.setStyleSheet(sheet);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.SetHost(SlowHosts::kHost);
        window.CommandAction(kBusPage)->trigger();
        ASSERT_TRUE(Settle(window));
        QTreeView* view = window.ListView(kBusPage);
        const QImage shown = view->viewport()->grab().toImage();
        const QRect header = view->visualRect(view->model()->index(0, 1));
        EXPECT_EQ(QColor(shown.pixel(header.right() - 6, header.center().y())), QColor(255, 140, 0));
        EXPECT_EQ(QColor(shown.pixel(6, shown.height() - 6)), darkBase);
    }
    QApplication::setPalette(saved);
}

}  // namespace
