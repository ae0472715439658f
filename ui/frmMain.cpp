#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <mutex>

#include "cimv2/core/SafeText.h"
#include "cimv2/core/Schema.h"
#include "ui/AboutLicence.h"
#include "ui/Theme.h"
#include "ui/pages/DirectQuery.h"
#include "ui/pages/ListTools.h"
#include "ui/pages/LocalIdentity.h"
#include "ui/pages/RowOrigin.h"
#include "wmi/CancelToken.h"
#include "wmi/WbemScripting.h"

// One page fill read on the worker thread: a list of its own, what the
// fill met on the way, how it ended.
struct TFillJob {
    int index = 0;
    bool describe = false;  // a menu command's fill sets the description line
    ui::PageInfo page{};
    std::string host;
    ui::PageList list;
    ui::FillProgress progress;
    std::shared_ptr<wmi::CancelToken> cancel = std::make_shared<wmi::CancelToken>();
    std::optional<std::string> message;
    std::exception_ptr error;
    std::mutex notesLock;
    std::vector<cimv2::SourceNote> notes;
    // Set for the comparison page: what it runs, the snapshot it compares
    // with, and what it found.
    TSnapshotComparer compare;
    QString file;
    TComparison comparison;

    void Cancel() {
        progress.stop = true;
        cancel->Cancel();
    }
    bool Cancelled() const { return progress.stop.load(); }
};

namespace {

// Grid lines under and between the cells; the model's colours stay in charge of the fill.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
    // Room for descenders (underscores in device IDs) below 11-pixel text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }
};

// The Home picture, centred and scaled keeping its proportions.
class TPictureBox : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {400, 300}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const double scale = std::min(width() / 400.0, height() / 300.0);
        const int w = static_cast<int>(400 * scale), h = static_cast<int>(300 * scale);
        if (w <= 0 || h <= 0) return;
        if (FCache.size() != QSize(w, h)) FCache = HomePicture(w, h);
        QPainter p(this);
        p.drawPixmap((width() - w) / 2, (height() - h) / 2, FCache);
    }

private:
    QPixmap FCache;
};

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& text, ToolIcon icon, const QString& hint,
                        QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(ToolbarIcon(icon));
    button->setIconSize(QSize(28, 28));
    button->setToolTip(hint);
    button->setToolButtonStyle(size.width() > 42 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setFixedSize(size);
    return button;
}

QString Text(const char* text) { return QString::fromUtf8(text); }

// Text from a file or another machine, fit for one line of the window.
QString Escaped(const std::string& text) { return QString::fromStdString(cimv2::EscapeControls(text)); }

// The fill this thread reads for; null on the UI thread.
thread_local TFillJob* tJob = nullptr;

// Each class and cause once, in the order met.
void MergeNotes(std::vector<cimv2::SourceNote>& into, const std::vector<cimv2::SourceNote>& notes) {
    for (const cimv2::SourceNote& note : notes) {
        bool known = false;
        for (const cimv2::SourceNote& had : into)
            known = known || (had.cause == note.cause && cimv2::EqualsNoCase(had.className, note.className));
        if (!known) into.push_back(note);
    }
}

void ReadFill(TFillJob& job) {
    tJob = &job;
    wmi::CancelScope scope(job.cancel);
    job.list.WatchProgress(&job.progress);
    try {
        if (job.compare)
            job.comparison = job.compare(job.file, job.host);
        else
            job.message = ui::RunPageFill(job.page, job.list, job.host);
    } catch (...) {
        job.error = std::current_exception();
    }
    job.list.WatchProgress(nullptr);
    tJob = nullptr;
}

// A letter for Alt on each top-level menu: the first of its title not
// taken by a menu before it.
QString WithMnemonic(const QString& title, QString& taken) {
    for (int n = 0; n < title.size(); ++n) {
        const QChar letter = title[n].toLower();
        if (!letter.isLetter() || taken.contains(letter)) continue;
        taken += letter;
        QString marked = title;
        marked.insert(n, QLatin1Char('&'));
        return marked;
    }
    return title;
}

QString RowText(const ui::PageRow& row) {
    return QString::fromStdString(row.property) + QLatin1Char('\t') +
           (row.hasValue ? QString::fromStdString(row.value) : QString());
}

constexpr int kRecentHostCount = 10;
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kLastPageKey = QStringLiteral("window/lastPage");
const QString kRecentHostsKey = QStringLiteral("hosts/recent");

}  // namespace

TForm1::TForm1(TDialogs* dialogs, QWidget* parent) : QMainWindow(parent), FPages(ui::Pages()) {
    if (!dialogs) {
        FOwnDialogs = std::make_unique<TQtDialogs>(this);
        dialogs = FOwnDialogs.get();
    }
    FDialogs = dialogs;
    // Notices raised below the window (a component's warning box) become
    // this window's message boxes while it lives.
    FPreviousNotice = wmi::SetNoticeHandler(
        [this](wmi::NoticeKind kind, const std::string& text) { ShowNotice(kind, QString::fromStdString(text)); });
    // A fill on the worker keeps its notes; the window shows them with its rows.
    FPreviousSourceNotes = wmi::SetSourceNoteHandler([this](const std::vector<cimv2::SourceNote>& notes) {
        if (TFillJob* job = tJob) {
            std::lock_guard<std::mutex> lock(job->notesLock);
            MergeNotes(job->notes, notes);
        } else if (QThread::currentThread() == thread()) {
            MergeNotes(FFillNotes, notes);
        }
    });
    FWorker.setMaxThreadCount(1);
    setWindowTitle(kCaption);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(1188, 847);

    for (const ui::PageInfo& page : ui::Pages())
        FLists[static_cast<size_t>(page.index)] =
            std::make_unique<ui::PageList>(page.headerLabel ? page.headerLabel : "");

    BuildToolbar();
    BuildMenu();
    BuildPages();
    statusBar()->setSizeGripEnabled(true);
    // A widget of the bar, not its passing message: menu hints would wipe that.
    FSourceNotes = new QLabel(statusBar());
    FSourceNotes->setObjectName(QStringLiteral("sourceNotes"));
    FSourceNotes->setTextFormat(Qt::PlainText);  // text from a remote machine is never markup
    statusBar()->addWidget(FSourceNotes, 1);
    FProgress = new QLabel(statusBar());
    FProgress->setObjectName(QStringLiteral("progressLine"));
    FProgress->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(FProgress);
    FStop = new QToolButton(statusBar());
    FStop->setObjectName(QStringLiteral("stopButton"));
    FStop->setText(QStringLiteral("Stop"));
    FStop->setToolTip(QStringLiteral("Stop Reading (Esc)"));
    FStop->setEnabled(false);
    statusBar()->addWidget(FStop);
    connect(FStop, &QToolButton::clicked, this, [this] { CancelWork(); });
    FMachine = new QLabel(statusBar());
    FMachine->setObjectName(QStringLiteral("machineLine"));
    FMachine->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(FMachine);
    // Only what the status bar shows is polled; the fill itself reports by signal.
    FProgressTimer = new QTimer(this);
    FProgressTimer->setInterval(200);
    connect(FProgressTimer, &QTimer::timeout, this, [this] { ShowProgress(); });
    BuildShortcuts();
    BuildCopyActions();
    FormCreate();
}

TForm1::~TForm1() {
    // The worker's thread reads lists of this window: it ends first.
    CancelWork();
    FWorker.waitForDone();
    // A snapshot is "." while the window that opened it lives.
    if (ReadsSnapshot()) wmi::SetLocalBackend(nullptr);
    wmi::SetSourceNoteHandler(std::move(FPreviousSourceNotes));
    wmi::SetNoticeHandler(std::move(FPreviousNotice));
    // The lists go with this object's members, before QWidget's destructor
    // closes the window; closing lays the views out again, and a view asking
    // its model for rows then would read a freed list.
    for (QTreeView* view : FViews)
        if (view) view->setModel(nullptr);
}

void TForm1::BuildToolbar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(50);
    addToolBar(Qt::TopToolBarArea, bar);

    btn1 = MakeButton(bar, QStringLiteral("btn1"), QStringLiteral("Refresh"), ToolIcon::Refresh,
                      QStringLiteral("Refresh Current List"), {42, 42});
    btn3 = MakeButton(bar, QStringLiteral("btn3"), QStringLiteral("Export"), ToolIcon::Export,
                      QStringLiteral("Export Current List to CSV"), {42, 42});
    edt2 = new QLineEdit(QStringLiteral("."), bar);
    edt2->setObjectName(QStringLiteral("hostBox"));
    edt2->setFixedWidth(245);
    edt2->setToolTip(QStringLiteral("Enter Host Name or Enter a Dot for Local Host"));
    spd5 = MakeButton(bar, QStringLiteral("spd5"), QStringLiteral("Connect"), ToolIcon::Connect,
                      QStringLiteral("Connect to Remote Host"), {96, 42});
    edt1 = new QLineEdit(bar);
    edt1->setObjectName(QStringLiteral("searchBox"));
    edt1->setFixedWidth(235);
    edt1->setToolTip(QStringLiteral("Enter Text to Search in List"));
    btn4 = MakeButton(bar, QStringLiteral("btn4"), QStringLiteral("Search"), ToolIcon::Search,
                      QStringLiteral("Run Search"), {90, 42});
    FDescription = new QLabel(bar);
    FDescription->setObjectName(QStringLiteral("descriptionLine"));
    FDescription->setWordWrap(true);
    FDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FDescription->setMinimumWidth(50);
    FDescription->setMaximumHeight(46);
    // A text longer than the band shows its beginning; the hint holds all of it.
    FDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont descriptionFont(QStringLiteral("Tahoma"));
    descriptionFont.setPixelSize(10);
    FDescription->setFont(descriptionFont);
    btn2 = MakeButton(bar, QStringLiteral("btn2"), QStringLiteral("Exit"), ToolIcon::Exit,
                      QStringLiteral("Exit Sysquill"), {42, 42});

    bar->addWidget(btn1);
    bar->addWidget(btn3);
    bar->addSeparator();
    bar->addWidget(edt2);
    bar->addWidget(spd5);
    bar->addSeparator();
    bar->addWidget(edt1);
    bar->addWidget(btn4);
    bar->addWidget(FDescription);
    bar->addWidget(btn2);

    connect(btn1, &QToolButton::clicked, this, [this] { RunCommand([this] { btn1Click(); }); });
    connect(btn2, &QToolButton::clicked, this, [this] { RunCommand([this] { btn2Click(); }); });
    connect(btn3, &QToolButton::clicked, this, [this] { RunCommand([this] { btn3Click(); }); });
    connect(btn4, &QToolButton::clicked, this, [this] { RunCommand([this] { btn4Click(); }); });
    connect(spd5, &QToolButton::clicked, this, [this] { RunCommand([this] { spd5Click(); }); });
    connect(edt1, &QLineEdit::textChanged, this, [this] { edt1Change(); });
    connect(edt1, &QLineEdit::returnPressed, this, [this] { RunCommand([this] { btn4Click(); }); });
    connect(edt2, &QLineEdit::returnPressed, this, [this] { RunCommand([this] { spd5Click(); }); });
    FRecentHosts = new QStringListModel(this);
    FHostCompleter = new QCompleter(FRecentHosts, this);
    FHostCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    edt2->setCompleter(FHostCompleter);
}

void TForm1::BuildMenu() {
    QString taken;
    BuildFileMenu(taken);
    for (const ui::MenuInfo& item : ui::MainMenu()) {
        if (item.pages.empty()) {
            QAction* home = menuBar()->addAction(WithMnemonic(Text(item.title), taken));
            home->setObjectName(QStringLiteral("mniHome"));
            FActions[ui::kHomePage] = home;
            connect(home, &QAction::triggered, this, [this] { RunCommand([this] { ShowPage(ui::kHomePage); }); });
            continue;
        }
        QMenu* menu = menuBar()->addMenu(WithMnemonic(Text(item.title), taken));
        FMenus.push_back(menu);
        for (int index : item.pages) {
            QAction* action = menu->addAction(Text(ui::Page(index).command));
            action->setObjectName(QStringLiteral("mni%1").arg(index));
            action->setData(index);
            FActions[static_cast<size_t>(index)] = action;
            connect(action, &QAction::triggered, this,
                    [this, index] { RunCommand([this, index] { ShowPage(index); }); });
        }
    }
    QMenu* help = menuBar()->addMenu(WithMnemonic(QStringLiteral("Help"), taken));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction* manual = help->addAction(QStringLiteral("Manual"));
    manual->setObjectName(QStringLiteral("mniManual"));
    manual->setShortcut(QKeySequence::HelpContents);
    connect(manual, &QAction::triggered, this, [this] { RunCommand([this] { ShowHelp(); }); });
    QAction* about = help->addAction(QStringLiteral("About Sysquill"));
    about->setObjectName(QStringLiteral("mniAbout"));
    connect(about, &QAction::triggered, this, [this] { RunCommand([this] { ShowAbout(); }); });
    UpdateMenus();
}

void TForm1::BuildFileMenu(QString& taken) {
    QMenu* file = menuBar()->addMenu(WithMnemonic(QStringLiteral("File"), taken));
    file->setObjectName(QStringLiteral("fileMenu"));
    FOpenSnapshotAction = file->addAction(QStringLiteral("Open Snapshot..."));
    FOpenSnapshotAction->setObjectName(QStringLiteral("mniOpenSnapshot"));
    FOpenSnapshotAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    FOpenSnapshotAction->setVisible(false);  // until the program says how to read one
    connect(FOpenSnapshotAction, &QAction::triggered, this, [this] { RunCommand([this] { OpenSnapshotClick(); }); });
    FCompareAction = file->addAction(QStringLiteral("Compare with Snapshot..."));
    FCompareAction->setObjectName(QStringLiteral("mniCompareSnapshot"));
    FCompareAction->setVisible(false);
    connect(FCompareAction, &QAction::triggered, this, [this] { RunCommand([this] { CompareWithSnapshotClick(); }); });
    FThisComputerAction = file->addAction(QStringLiteral("Back to This Computer"));
    FThisComputerAction->setObjectName(QStringLiteral("mniThisComputer"));
    connect(FThisComputerAction, &QAction::triggered, this, [this] { RunCommand([this] { UseThisComputer(); }); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Exit"));
    quit->setObjectName(QStringLiteral("actQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] { RunCommand([this] { btn2Click(); }); });
}

void TForm1::BuildShortcuts() {
    struct Shortcut {
        const char* name;
        QKeySequence keys;
        std::function<void()> run;
    };
    const Shortcut shortcuts[] = {
        {"actRefresh", QKeySequence(Qt::Key_F5), [this] { btn1Click(); }},
        {"actFind", QKeySequence(Qt::CTRL | Qt::Key_F),
         [this] {
             edt1->setFocus(Qt::ShortcutFocusReason);
             edt1->selectAll();
         }},
        {"actFindNext", QKeySequence(Qt::Key_F3), [this] { btn4Click(); }},
        {"actExport", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { btn3Click(); }},
        {"actHost", QKeySequence(Qt::CTRL | Qt::Key_L),
         [this] {
             edt2->setFocus(Qt::ShortcutFocusReason);
             edt2->selectAll();
         }},
        {"actStop", QKeySequence(Qt::Key_Escape), [this] { CancelWork(); }},
    };
    for (const Shortcut& shortcut : shortcuts) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(shortcut.name));
        action->setShortcut(shortcut.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, run = shortcut.run] { RunCommand(run); });
        addAction(action);
    }
}

void TForm1::BuildCopyActions() {
    struct CopyCommand {
        CopyWhat what;
        const char* name;
        const char* text;
    };
    constexpr CopyCommand kCommands[] = {
        {CopyWhat::Value, "actCopyValue", "Copy Value"},
        {CopyWhat::Rows, "actCopyRows", "Copy Row"},
        {CopyWhat::PageText, "actCopyPageText", "Copy Page as Text"},
        {CopyWhat::PageCsv, "actCopyPageCsv", "Copy Page as CSV"},
    };
    for (const CopyCommand& command : kCommands) {
        auto* action = new QAction(Text(command.text), this);
        action->setObjectName(QString::fromLatin1(command.name));
        const CopyWhat what = command.what;
        connect(action, &QAction::triggered, this, [this, what] { RunCommand([this, what] { Copy(what); }); });
        FCopyActions[static_cast<size_t>(what)] = action;
    }
    // Ctrl+C where the list has the focus; a line edit keeps its own.
    QAction* rows = CopyAction(CopyWhat::Rows);
    rows->setShortcut(QKeySequence::Copy);
    rows->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QTreeView* view : FViews) {
        if (!view) continue;
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addActions({FCopyActions.begin(), FCopyActions.end()});
    }
}

QWidget* TForm1::BuildHomePage() {
    auto* home = new QWidget;
    home->setObjectName(QStringLiteral("homePage"));
    auto* layout = new QVBoxLayout(home);
    layout->setContentsMargins(20, 24, 20, 12);

    auto* title = new QLabel(QStringLiteral("Sysquill"), home);
    title->setObjectName(QStringLiteral("homeTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(53);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: rgb(248, 114, 23);"));
    title->setAlignment(Qt::AlignCenter);
    auto* shadow = new QGraphicsDropShadowEffect(title);
    shadow->setBlurRadius(6);
    shadow->setOffset(3, 3);
    shadow->setColor(QColor(0, 0, 0, 110));
    title->setGraphicsEffect(shadow);

    QFont lineFont(QStringLiteral("Tahoma"));
    lineFont.setPixelSize(16);
    auto* subtitle = new QLabel(QStringLiteral("A free WMI system information utility"), home);
    subtitle->setFont(lineFont);
    subtitle->setAlignment(Qt::AlignCenter);

    auto* picture = new TPictureBox(home);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    FComputerLine = new QLabel(QStringLiteral("Computer Name and IP"), home);
    FComputerLine->setObjectName(QStringLiteral("computerLine"));
    FComputerLine->setFont(lineFont);
    FComputerLine->setAlignment(Qt::AlignCenter);

    auto* footer = new QLabel(kCaption, home);
    footer->setObjectName(QStringLiteral("homeFooter"));
    footer->setAlignment(Qt::AlignCenter);

    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(picture, 1);
    layout->addWidget(FComputerLine);
    layout->addStretch(0);
    layout->addWidget(footer);
    return home;
}

void TForm1::BuildPages() {
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setUsesScrollButtons(true);
    auto* delegate = new TGridDelegate(this);
    for (const ui::PageInfo& page : ui::Pages()) {
        if (page.index == ui::kHomePage) {
            pgc1->addTab(BuildHomePage(), Text(page.caption));
            continue;
        }
        const size_t n = static_cast<size_t>(page.index);
        auto* view = new QTreeView;
        view->setObjectName(Text(page.listName));
        auto* model = new TPageListModel(*FLists[n], view);
        view->setModel(model);
        view->setItemDelegate(delegate);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        view->setUniformRowHeights(true);  // lists reach 100,000 rows
        view->setSortingEnabled(false);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAllColumnsShowFocus(true);
        view->header()->setStretchLastSection(true);
        view->header()->setSectionsMovable(false);
        FModels[n] = model;
        FViews[n] = view;
        pgc1->addTab(view, Text(page.caption));
    }
    FStack = new QStackedWidget(this);
    FStack->addWidget(pgc1);
    FStack->addWidget(BuildComparisonPage());
    setCentralWidget(FStack);
}

QWidget* TForm1::BuildComparisonPage() {
    FComparisonView = new QTreeView;
    FComparisonView->setObjectName(QStringLiteral("lvComparison"));
    FComparisonModel = new TComparisonModel(FComparisonView);
    FComparisonView->setModel(FComparisonModel);
    FComparisonView->setItemDelegate(new TGridDelegate(FComparisonView));
    FComparisonView->setRootIsDecorated(false);
    FComparisonView->setItemsExpandable(false);
    FComparisonView->setUniformRowHeights(true);
    FComparisonView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FComparisonView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FComparisonView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FComparisonView->setAllColumnsShowFocus(true);
    FComparisonView->header()->setStretchLastSection(true);
    return FComparisonView;
}

void TForm1::FormCreate() {
    std::string user;
    std::string problem;
    try {
        user = ui::GetCurrentUserName();
    } catch (const std::exception& e) {
        // Start anyway: the line shows the address alone and the reason is reported.
        problem = e.what();
    }
    FComputerLine->setText(QString::fromStdString(ui::ComputerLine(user, ui::GetLocalIP())));
    FCurrentHost = edt2->text().toStdString();
    for (int n = 0; n < pgc1->count(); ++n) pgc1->setTabVisible(n, false);
    pgc1->setTabVisible(ui::kHomePage, true);
    pgc1->setCurrentIndex(ui::kHomePage);
    FDescription->setText(Text(ui::Page(ui::kHomePage).description));
    FDescription->setToolTip(FDescription->text());
    ShowMachine();
    if (!problem.empty()) FDialogs->ShowError(QString::fromStdString(problem));
}

bool TForm1::HomeIsActive() const { return !ComparisonIsActive() && pgc1->currentIndex() == ui::kHomePage; }

bool TForm1::ComparisonIsActive() const { return FStack->currentWidget() == FComparisonView; }

ui::PageList* TForm1::CurrentList() {
    return FCurrentPage > 0 ? FLists[static_cast<size_t>(FCurrentPage)].get() : nullptr;
}

void TForm1::RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        FDialogs->ShowError(QString::fromStdString(e.what()));
    } catch (...) {
        FDialogs->ShowError(QStringLiteral("Unknown error"));
    }
}

void TForm1::ShowPage(int index) {
    FStack->setCurrentWidget(pgc1);
    pgc1->setTabVisible(pgc1->currentIndex(), false);
    pgc1->setTabVisible(index, true);
    pgc1->setCurrentIndex(index);
    if (index != ui::kHomePage) {
        // The description line changes once the fill has come through.
        StartFill(index, true);
        return;
    }
    ShowDescription(index);
}

void TForm1::ShowDescription(int index) {
    const ui::PageInfo& page = ui::Page(index);
    if (!page.description) return;
    FDescription->setText(Text(page.description));
    FDescription->setToolTip(FDescription->text());
}

// A fill command while another runs replaces it: the page the user asked
// for last is the one shown, and the replaced fill stops at its next row
// (or its ssh is stopped) before the worker reads the new one.
void TForm1::pgc1Change() {
    const int index = pgc1->currentIndex();
    if (ComparisonIsActive()) {
        StartComparison();
        return;
    }
    if (index <= ui::kHomePage || index >= ui::kPageCount) return;
    StartFill(index, false);
}

void TForm1::StartFill(int index, bool describe) {
    const size_t n = static_cast<size_t>(index);
    auto job = std::make_shared<TFillJob>();
    job->index = index;
    job->page = FPages[n];
    job->host = FCurrentHost;
    job->describe = describe;
    job->list.SetHeaderLabel(FLists[n]->HeaderLabel());
    StartJob(job);
}

// Also after a change of machine: the comparison is with the machine now read.
void TForm1::StartComparison() {
    FDescription->setText(QStringLiteral("What differs between the snapshot in %1 (OldValue) and %2 now (NewValue): "
                                         "instances added and removed, properties changed; properties that change "
                                         "by themselves are left out")
                              .arg(Escaped(QFileInfo(FComparisonFile).fileName().toStdString()), MachineName()));
    FDescription->setToolTip(FDescription->text());
    auto job = std::make_shared<TFillJob>();
    job->index = -1;  // no page of the catalogue
    job->page.caption = "Comparison";
    job->host = FCurrentHost;
    job->compare = FCompare;
    job->file = FComparisonFile;
    StartJob(job);
}

void TForm1::StartJob(const std::shared_ptr<TFillJob>& job) {
    if (FRunning) FRunning->Cancel();
    FRunning = job;
    if (!FCursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorShown = true;
    }
    FStop->setEnabled(true);
    ShowProgress();
    FProgressTimer->start();
    FWorker.start([this, job] {
        if (!job->Cancelled()) ReadFill(*job);
        QMetaObject::invokeMethod(
            this, [this, job] { FillDone(job); }, Qt::QueuedConnection);
    });
}

void TForm1::FillDone(const std::shared_ptr<TFillJob>& job) {
    // A fill given up or replaced: nobody waits for its rows.
    if (job != FRunning) return;
    FRunning = nullptr;
    if (job->compare) {
        ComparisonDone(*job);
        if (!FRunning) emit Idle();
        return;
    }
    const size_t n = static_cast<size_t>(job->index);
    {
        TPageListModel::FillScope scope(*FModels[n]);
        FLists[n]->Replace(std::move(job->list));
    }
    // The former rows, now the job's, are freed by the worker.
    FWorker.start([job] { job->list.Clear(); });
    {
        std::lock_guard<std::mutex> lock(job->notesLock);
        FFillNotes = std::move(job->notes);
    }
    // A class whose notes already say what the machine lacks needs no more words.
    const char* listed = FPages[n].wmiClass;
    const bool noted = listed && std::any_of(FFillNotes.begin(), FFillNotes.end(), [&](const cimv2::SourceNote& note) {
                           return cimv2::EqualsNoCase(note.className, listed);
                       });
    FEmptyPage = job->error || noted ? std::string() : ui::EmptyPageText(FPages[n], FLists[n]->Count());
    ShowSourceNotes();
    if (FLists[n]->TakeFitRequest()) FViews[n]->resizeColumnToContents(0);
    FCurrentPage = job->index;
    // The cursor comes back before a box, which waits for the user.
    EndWork();
    if (job->error) {
        RunCommand([&] { std::rethrow_exception(job->error); });
    } else {
        if (job->message) FDialogs->ShowMessage(QString::fromStdString(*job->message));
        if (job->describe) ShowDescription(job->index);
    }
    if (!FRunning) emit Idle();
}

void TForm1::ComparisonDone(TFillJob& job) {
    FComparisonModel->SetRows(std::move(job.comparison.rows));
    // What the rows cannot say: the classes left out, and why.
    FFillNotes.clear();
    FEmptyPage.clear();
    QStringList unread;
    for (const std::string& line : job.comparison.unread) unread << Escaped(line);
    FSourceNotes->setText(unread.join(QStringLiteral("; ")));
    FSourceNotes->setToolTip(unread.join(QLatin1Char('\n')));
    // Instance paths run long: each column fits its cells, up to a bound.
    for (int column = 0; column + 1 < FComparisonModel->columnCount(); ++column) {
        FComparisonView->resizeColumnToContents(column);
        FComparisonView->setColumnWidth(column, std::min(FComparisonView->columnWidth(column), 360));
    }
    EndWork();
    if (job.error) RunCommand([&] { std::rethrow_exception(job.error); });
}

bool TForm1::Busy() const { return FRunning != nullptr; }

void TForm1::CancelWork() {
    if (!FRunning) return;
    FRunning->Cancel();
    FRunning = nullptr;
    EndWork();
    statusBar()->showMessage(QStringLiteral("Stopped"), 3000);
    emit Idle();
}

void TForm1::EndWork() {
    FProgressTimer->stop();
    FProgress->clear();
    FStop->setEnabled(false);
    if (FCursorShown) {
        QApplication::restoreOverrideCursor();
        FCursorShown = false;
    }
}

void TForm1::ShowProgress() {
    if (!FRunning) return;
    const QString host = MachineName();
    if (FRunning->compare) {
        FProgress->setText(QStringLiteral("Comparing %1 with %2").arg(host, Escaped(FRunning->file.toStdString())));
        return;
    }
    FProgress->setText(QStringLiteral("Reading %1 from %2: %3 rows so far")
                           .arg(Text(FRunning->page.caption), host)
                           .arg(FRunning->progress.rows.load()));
}

// The machine the next fill reads, as a line of text says it.
QString TForm1::MachineName() const {
    if (!wmi::IsLocalServer(FCurrentHost)) return Escaped(FCurrentHost);
    if (ReadsSnapshot()) return QStringLiteral("the snapshot of %1").arg(Escaped(FSnapshot.host));
    return QStringLiteral("this computer");
}

void TForm1::ShowMachine() {
    QString text, hint;
    if (!wmi::IsLocalServer(FCurrentHost)) {
        text = QStringLiteral("Host: %1").arg(Escaped(FCurrentHost));
    } else if (ReadsSnapshot()) {
        text = QStringLiteral("Snapshot of %1 at %2 (%3)")
                   .arg(Escaped(FSnapshot.host), Escaped(FSnapshot.moment),
                        Escaped(QFileInfo(FSnapshot.file).fileName().toStdString()));
        hint = Escaped(FSnapshot.file.toStdString());
    } else if (!FCapturedTree.isEmpty()) {
        text = QStringLiteral("Captured tree: %1").arg(FCapturedTree);
    } else {
        text = QStringLiteral("This computer: %1").arg(QString::fromStdString(ui::GetLocalIP()));
    }
    FMachine->setText(text);
    FMachine->setToolTip(hint);
    FThisComputerAction->setEnabled(ReadsSnapshot() || !wmi::IsLocalServer(FCurrentHost));
}

void TForm1::ForgetRows() {
    CancelWork();
    auto former = std::make_shared<std::vector<std::vector<ui::PageRow>>>();
    for (size_t n = 1; n < FLists.size(); ++n) {
        TPageListModel::FillScope scope(*FModels[n]);
        former->push_back(FLists[n]->TakeRows());
    }
    // Freed by the worker, as a fill's former rows are.
    FWorker.start([former] { former->clear(); });
    FComparisonModel->Clear();
    FFound = {};
    FFillNotes.clear();
    FEmptyPage.clear();
    ShowSourceNotes();
}

void TForm1::SetSnapshotOpener(TSnapshotOpener open) {
    FOpenSnapshot = std::move(open);
    FOpenSnapshotAction->setVisible(static_cast<bool>(FOpenSnapshot));
}

std::optional<QString> TForm1::AskSnapshotFile(const QString& title) {
    std::optional<QString> file =
        FDialogs->PromptOpenFile(title, QStringLiteral("Sysquill Snapshots (*.sqlite *.db);;All Files (*)"));
    if (!file || file->isEmpty()) return std::nullopt;
    return file;
}

void TForm1::OpenSnapshotClick() {
    if (std::optional<QString> file = AskSnapshotFile(QStringLiteral("Open Snapshot"))) OpenSnapshot(*file);
}

void TForm1::OpenSnapshot(const QString& file) {
    if (!FOpenSnapshot) throw std::logic_error("This window cannot read snapshots");
    // Read before anything changes: a file that is no snapshot leaves the
    // window on the machine it was on.
    UseSnapshot(FOpenSnapshot(file));
}

void TForm1::SetSnapshotComparer(TSnapshotComparer compare) {
    FCompare = std::move(compare);
    FCompareAction->setVisible(static_cast<bool>(FCompare));
}

void TForm1::CompareWithSnapshotClick() {
    if (std::optional<QString> file = AskSnapshotFile(QStringLiteral("Compare with Snapshot")))
        CompareWithSnapshot(*file);
}

void TForm1::CompareWithSnapshot(const QString& file) {
    if (!FCompare) throw std::logic_error("This window cannot compare snapshots");
    FComparisonFile = file;
    FComparisonModel->Clear();
    FStack->setCurrentWidget(FComparisonView);
    StartComparison();
}

void TForm1::UseSnapshot(TSnapshotMachine machine) {
    ForgetRows();
    wmi::SetLocalBackend(machine.backend);
    FSnapshot = std::move(machine);
    ReadLocalComputer();
}

void TForm1::UseThisComputer() {
    if (ReadsSnapshot() || !wmi::IsLocalServer(FCurrentHost)) ForgetRows();
    if (ReadsSnapshot()) wmi::SetLocalBackend(nullptr);
    FSnapshot = {};
    ReadLocalComputer();
}

void TForm1::ReadLocalComputer() {
    FCurrentHost = ".";
    edt2->setText(QStringLiteral("."));
    ShowMachine();
    if (!HomeIsActive()) pgc1Change();
}

void TForm1::SetCapturedTree(const QString& dir) {
    FCapturedTree = dir;
    ShowMachine();
}

void TForm1::SetHost(const std::string& host) {
    // The rows on screen belong to the former host: none may stay under the new name.
    if (host != FCurrentHost) ForgetRows();
    FCurrentHost = host;
    edt2->setText(QString::fromStdString(host));
    RememberHost(edt2->text());
    ShowMachine();
}

void TForm1::ShowNotice(wmi::NoticeKind kind, const QString& text) {
    if (TFillJob* job = tJob) {
        // A box belongs to the UI thread; one from a fill given up is dropped.
        if (job->Cancelled()) return;
        QMetaObject::invokeMethod(
            this, [this, kind, text] { ShowNotice(kind, text); }, Qt::QueuedConnection);
        return;
    }
    if (kind == wmi::NoticeKind::Information)
        FDialogs->ShowMessage(text);
    else
        FDialogs->ShowError(text);
}

void TForm1::RememberHost(const QString& host) {
    if (host.isEmpty()) return;
    QStringList hosts = FRecentHosts->stringList();
    hosts.removeAll(host);
    hosts.prepend(host);
    while (hosts.size() > kRecentHostCount) hosts.removeLast();
    FRecentHosts->setStringList(hosts);
}

QStringList TForm1::RecentHosts() const { return FRecentHosts->stringList(); }

bool TForm1::RestoreSettings() {
    QSettings settings;
    QStringList hosts = settings.value(kRecentHostsKey).toStringList();
    while (hosts.size() > kRecentHostCount) hosts.removeLast();
    FRecentHosts->setStringList(hosts);
    return restoreGeometry(settings.value(kGeometryKey).toByteArray());
}

void TForm1::SaveSettings() const {
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    const int page = pgc1->currentIndex();
    settings.setValue(kLastPageKey, page > ui::kHomePage ? Text(ui::Page(page).caption) : QString());
    settings.setValue(kRecentHostsKey, FRecentHosts->stringList());
}

int TForm1::RememberedPage() const {
    const QString caption = QSettings().value(kLastPageKey).toString();
    const ui::PageInfo* page = ui::FindPage(caption.toStdString());
    return page && page->fill ? page->index : ui::kHomePage;
}

void TForm1::closeEvent(QCloseEvent* event) {
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void TForm1::Copy(CopyWhat what) {
    const int index = pgc1->currentIndex();
    if (index <= ui::kHomePage || ComparisonIsActive()) return;
    const ui::PageList& list = *FLists[static_cast<size_t>(index)];
    QTreeView* view = FViews[static_cast<size_t>(index)];
    QStringList lines;
    switch (what) {
        case CopyWhat::Value: {
            const QModelIndex current = view->currentIndex();
            if (!current.isValid()) return;
            const ui::PageRow& row = list.Row(static_cast<size_t>(current.row()));
            QApplication::clipboard()->setText(row.hasValue ? QString::fromStdString(row.value) : QString());
            return;
        }
        case CopyWhat::Rows: {
            QModelIndexList rows = view->selectionModel()->selectedRows();
            std::sort(rows.begin(), rows.end());
            for (const QModelIndex& row : rows) lines << RowText(list.Row(static_cast<size_t>(row.row())));
            if (lines.isEmpty()) return;
            break;
        }
        case CopyWhat::PageText:
            for (const ui::PageRow& row : list.Rows()) lines << RowText(row);
            break;
        case CopyWhat::PageCsv:
            QApplication::clipboard()->setText(QString::fromStdString(ui::ListToCsv(list)));
            return;
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TForm1::ShowSourceNotes() {
    QStringList lines;
    for (const cimv2::SourceNote& note : FFillNotes)
        lines << QString::fromStdString(cimv2::EscapeControls(cimv2::NoteText(note)));
    if (!FEmptyPage.empty()) lines << QString::fromStdString(FEmptyPage);
    FSourceNotes->setText(lines.join(QStringLiteral("; ")));
    FSourceNotes->setToolTip(lines.join(QLatin1Char('\n')));
}

void TForm1::SetFillRoutine(int index, ui::FillRoutine fill, ui::Guard guard) {
    ui::PageInfo& page = FPages.at(static_cast<size_t>(index));
    page.fill = fill;
    page.guard = guard;
    UpdateMenus();
}

void TForm1::UpdateMenus() {
    // A page without a routine stays out of the menu rather than show an empty list.
    for (QMenu* menu : FMenus) {
        bool anyShown = false;
        for (QAction* action : menu->actions()) {
            const int index = action->data().toInt();
            const bool shown = static_cast<bool>(FPages[static_cast<size_t>(index)].fill);
            action->setVisible(shown);
            anyShown = anyShown || shown;
        }
        menu->menuAction()->setVisible(anyShown);
    }
}

void TForm1::btn1Click() {
    if (HomeIsActive()) {
        FDialogs->ShowMessage(kHomeMessage);
        return;
    }
    pgc1Change();
}

void TForm1::spd5Click() {
    SetHost(edt2->text().toStdString());
    btn1Click();
}

void TForm1::btn2Click() { close(); }

void TForm1::edt1Change() { FFound = {}; }

void TForm1::btn4Click() {
    if (HomeIsActive()) {
        FDialogs->ShowMessage(kHomeMessage);
        return;
    }
    if (ComparisonIsActive()) {
        const QModelIndex current = FComparisonView->currentIndex();
        const std::optional<int> row = FComparisonModel->Find(edt1->text(), current.isValid() ? current.row() : -1);
        if (!row) {
            FDialogs->ShowMessage(kNoHits);
            return;
        }
        const QModelIndex cell = FComparisonModel->index(*row, 0);
        FComparisonView->selectionModel()->setCurrentIndex(
            cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FComparisonView->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        FComparisonView->setFocus();
        return;
    }
    ui::PageList* list = CurrentList();
    std::optional<size_t> hit;
    if (list) hit = ui::FindItem(*list, edt1->text().toStdString(), FFound);
    if (!hit) {
        FFound = {};
        FDialogs->ShowMessage(kNoHits);
        return;
    }
    FFound = ui::MakeRowRef(*list, *hit);
    QTreeView* view = FViews[static_cast<size_t>(FCurrentPage)];
    const QModelIndex cell = view->model()->index(static_cast<int>(*hit), 0);
    view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    view->setFocus();
}

void TForm1::btn3Click() {
    if (HomeIsActive()) {
        FDialogs->ShowMessage(kHomeMessage);
        return;
    }
    std::optional<QString> file = FDialogs->PromptSaveFile(
        QStringLiteral("Save Results"), QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"), FSaveName);
    if (!file || file->isEmpty()) return;
    FSaveName = *file;
    if (ComparisonIsActive()) {
        ui::ReplaceFileContents(file->toStdString(), FComparisonModel->Csv());
        return;
    }
    // The active page's list, whatever the current list is.
    ui::SaveListToCSV(*FLists[static_cast<size_t>(pgc1->currentIndex())], file->toStdString());
}

QString TForm1::AboutText() {
    return QStringLiteral(
               "Sysquill %1\n\n"
               "A system information viewer that answers in the vocabulary of WMI's root\\CIMV2 classes.\n\n"
               "Where the data comes from: this computer's own files and services (/proc, /sys, SMBIOS "
               "tables, systemd over D-Bus, CUPS, the package databases), a captured tree given with --root, "
               "a snapshot file (--snapshot or File > Open Snapshot), or another computer over ssh, where "
               "sysquill-agent reads them.\n\n"
               "Licence: %2")
        .arg(QStringLiteral(SYSQUILL_VERSION), QString::fromUtf8(kLicenceText));
}

void TForm1::ShowAbout() { FDialogs->ShowAbout(QStringLiteral("About Sysquill"), AboutText()); }

void TForm1::ShowHelp() {
    if (!FDialogs->OpenDocument(kManualAddress))
        FDialogs->ShowError(
            QStringLiteral("No program to show the manual page was found; \"man sysquill\" in a "
                           "terminal shows it."));
}
