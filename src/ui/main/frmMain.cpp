#include "frmMain.h"

#include "app/Help.h"
#include "app/Settings.h"
#include "app/SiteAddresses.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Shell.h"
#include "platform/Win32.h"
#include "platform/Yield.h"
#include "ui/messages/WebNotice.h"
#include "ui/messages/frmAbout.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace mainwindow {

namespace {

// The client area below the menu bar, in twips: toolbar, list, progress frame and logo above a status bar.
constexpr int kClientWidth = 9585;
// Includes the status bar, so the central widget gets 6120 - 285 = 5835 twips; the logo, at 5310
// and 525 high, ends exactly there.
constexpr int kClientHeight = 6120;
constexpr int kStatusBarHeight = 285;
constexpr int kToolbarHeight = 870;

// For both timers, each of which ticks once for each start.
constexpr int kTimerIntervalMs = 1000;

// Marked for translation here and translated by tr() at each use. The blank at the end matters, as
// the number follows directly.
const char* const kCountPanelText = QT_TRANSLATE_NOOP("mainwindow::frmMain", "Objects To Be Shredded: ");
const char* const kTemplatePanelText = QT_TRANSLATE_NOOP("mainwindow::frmMain", " Shredding Template: ");

// The caption and tooltip are translated when the toolbar is built; the two icon names are looked
// up as they stand.
struct ToolbarEntry
{
    int position;
    const char* caption;
    const char* tooltip;
    const char* themeIcon;
    const char* fallback;
};

// Positions from 1 to 10 without an entry become separators in BuildToolbar. Taking an entry out
// therefore leaves a separator in its place, and the connections made by position would then hang
// on that separator.
const ToolbarEntry kToolbarEntries[] = {
    {ButtonDragAndShred, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Drag-n-Shred"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Open Explorer (Drag And Drop Files)"), "system-file-manager",
     "explorer"},
    {ButtonAddFiles, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Add File(s)"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Add One Or More Files"), "document-open", "add-files"},
    {ButtonAddFolder, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Add Folder"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Add A Folder (and it's files) To The Shred List"), "folder-new",
     "add-folder"},
    {ButtonOptions, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Options"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Tarnwick Settings"), "preferences-system", "options"},
    {ButtonClearList, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Clear List"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Clear All Items From List"), "edit-clear", "clear-list"},
    {ButtonShredList, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Shred List"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Shred All Items In List"), "edit-delete", "shred-list"},
    {ButtonCancel, QT_TRANSLATE_NOOP("mainwindow::frmMain", "Cancel"),
     QT_TRANSLATE_NOOP("mainwindow::frmMain", "Cancel Shredding Process"), "process-stop", "cancel"},
};

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The width a cell of `column` needs for the widest of `texts`, the font's widest digit in place of every digit (a
// size or a time), with the cell's margins; and the column's caption.
int CellWidth(const QTableView* view, int column, const QStringList& texts)
{
    const QFontMetrics metrics(view->font());
    // Digits are not equally wide in every font, so the widest one is found first; a text measured
    // with it has room for any other digits in the same places.
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    // Measured as the list's cells measure their text.
    QStyleOptionViewItem cell;
    cell.initFrom(view);
    cell.font = view->font();
    // Without this flag the style takes the cell to have no text, and its size would not depend on
    // the text.
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The caption's width is the starting value, so a column without sample texts still gets room
    // for its caption.
    int width = view->horizontalHeader()->sectionSizeHint(column);
    for (const QString& text : texts) {
        cell.text = text;
        for (QChar& c : cell.text) {
            if (c.isDigit())
                c = widest;
        }
        width = std::max(width, view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), view).width());
    }
    return width;
}

// The widest texts of the columns that are never cut: every status word, the largest sizes, the times of the
// morning and of the evening.
QStringList WidestTexts(int column)
{
    switch (column) {
    case ColumnStatus: {
        QStringList words;
        for (const QString& status :
             {kStatusShredding, kStatusFileOpen, kStatusNotFound, kStatusNotEmpty, kStatusCancelled, kStatusError})
            words << ShredListModel::tr(status.toUtf8().constData());
        return words;
    }
    case ColumnSize:
        // Fifteen digits, as the free bytes of a drive are written: a size beyond them may be cut.
        return {SizeGrouped(999999999999999), ShredListModel::tr(kFolderSize.toUtf8().constData())};
    case ColumnModified:
        // The two times lie twelve hours apart, so they fall in opposite halves of the day
        // whatever the local offset from UTC.
        return {ModifiedText(0), ModifiedText(12 * 3600)};
    default:
        return {};
    }
}

// Twips from pixels on the screen of `widget`, as TwipsToPixels goes the other way.
int PixelsToTwips(int pixels, const QWidget* widget)
{
    // 1440 twips are an inch, so the divisor is the number of pixels TwipsToPixels gives an inch.
    // With 96 of them, 100 pixels become 100 * 1440 / 96 = 1500 twips. The floating-point factor
    // keeps the fraction until the rounding.
    return qRound(pixels * 1440.0 / platform::TwipsToPixels(1440, widget));
}

// "a,b,c" as numbers; empty when any of them is not a whole number from 0 to 1,000,000.
std::vector<int> NumbersOf(const std::string& text)
{
    std::vector<int> numbers;
    // An empty text still gives one empty part, which fails the conversion, so it too yields no
    // numbers.
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(','))) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        // One bad part discards the whole text: "9585,6120" gives two numbers, but "9585," gives
        // none because its second part is empty. The callers see this as a wrong count and keep
        // the sizes they have.
        if (!ok || number < 0 || number > 1000000)
            return {};
        numbers.push_back(number);
    }
    return numbers;
}

// SaveWindowLayout writes under these names and RestoreWindowLayout reads them; after a change of
// name, a layout stored earlier is no longer found.
const char* const kWindowSizeValue = "WindowSize";
const char* const kColumnWidthsValue = "ColumnWidths";
// The columns whose widths are kept; the object column takes the rest.
constexpr int kKeptColumns[] = {ColumnStatus, ColumnSize, ColumnModified};

// The desktop theme's icon comes first; the built-in drawing is used when the theme has none of
// that name.
QIcon ToolbarIcon(const ToolbarEntry& entry)
{
    const QIcon fallback(QStringLiteral(":/tarnwick/toolbar/%1.svg").arg(Text(entry.fallback)));
    return QIcon::fromTheme(Text(entry.themeIcon), fallback);
}

} // namespace

bool HasCommandLine()
{
    return !CommandLineArguments.empty();
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // The design's size is the smallest; the window grows from there.
    auto* client = new QWidget(this);
    mClient = client;
    client->setMinimumSize(platform::TwipsToSize(kClientWidth, kClientHeight - kStatusBarHeight, this));
    setCentralWidget(client);
    BuildMenus();
    BuildToolbar(client);
    FitToolbar();
    BuildClient(client);
    client->installEventFilter(this);

    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    // The panels draw their own sunken frames; the frame many styles draw around every status bar item besides
    // would show as a second border, a thin strip under the panels.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    for (int panel = 1; panel <= 2; ++panel) {
        sbPanels[static_cast<size_t>(panel)] = new QLabel(bar);
        sbPanels[static_cast<size_t>(panel)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(sbPanels[static_cast<size_t>(panel)], 1);
    }
    // As high as the design says, or as the panels' framed text needs where the font is larger.
    sbPanels[1]->setText(tr(kCountPanelText) + QLatin1Char('0'));
    bar->setFixedHeight(std::max(platform::TwipsToPixels(kStatusBarHeight, this), bar->sizeHint().height()));

    Timer2 = new QTimer(this);
    Timer2->setSingleShot(true);
    Timer2->setInterval(kTimerIntervalMs);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    tmrShutdown = new QTimer(this);
    tmrShutdown->setSingleShot(true);
    tmrShutdown->setInterval(kTimerIntervalMs);
    connect(tmrShutdown, &QTimer::timeout, this, &frmMain::tmrShutdown_Timer);

    NameControls();

    // F1 anywhere in the window, whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { app::ShowHelpTopic("index.htm"); });
    PlaceControls();
}

frmMain::~frmMain() = default;

void frmMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(tr("&File"));
    mnuFileAddExplorer = mnuFile->addAction(tr("Add From &Explorer (Drag-n-Drop)"));
    mnuFileAddFiles = mnuFile->addAction(tr("Add &File(s)..."));
    mnuFileAddFolder = mnuFile->addAction(tr("Add F&older..."));
    mnuFileSpecial = mnuFile->addMenu(tr("Add S&pecial"));
    mnuSpecialRecycleBin = mnuFileSpecial->addAction(tr("&Recycle Bin Files"));
    mnuSpecialFreeSpace = mnuFileSpecial->addAction(tr("&Free Disk Space..."));
    mnuFile->addSeparator();
    mnuFileShred = mnuFile->addAction(tr("&Shred Items In List"));
    mnuFileCancel = mnuFile->addAction(tr("&Cancel Shredding"));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(tr("E&xit"));

    mnuEdit = bar->addMenu(tr("&Edit"));
    mnuEditClear = mnuEdit->addAction(tr("&Clear List"));
    mnuEditRemove = mnuEdit->addAction(tr("&Remove Selected Item(s) From List"));
    // The key belongs to the menu action, so it works wherever the focus is in the window and does
    // nothing while EnableListCommands has the action off.
    mnuEditRemove->setShortcut(QKeySequence::Delete);

    mnuView = bar->addMenu(tr("&View"));
    mnuViewToolbar = mnuView->addAction(tr("&Toolbar"));
    mnuViewToolbar->setCheckable(true);

    mnuTools = bar->addMenu(tr("&Tools"));
    mnuToolsExplorer = mnuTools->addAction(tr("Open &Explorer"));
    mnuTools->addSeparator();
    mnuToolsOptions = mnuTools->addAction(tr("&Options..."));

    mnuHelp = bar->addMenu(tr("&Help"));
    mnuHelpContents = mnuHelp->addAction(tr("&Contents / Index"));
    mnuHelp->addSeparator();
    mnuHelpWeb = mnuHelp->addMenu(tr("&Vontrel On The Web"));
    mnuWebProductHome = mnuHelpWeb->addAction(tr("&Tarnwick Home Page"));
    mnuWebProducts = mnuHelpWeb->addAction(tr("Other &Products"));
    mnuHelpWeb->addSeparator();
    mnuWebSupport = mnuHelpWeb->addAction(tr("&Technical Support"));
    mnuHelpWeb->addSeparator();
    mnuWebCompanyHome = mnuHelpWeb->addAction(tr("&Home Page"));
    mnuHelp->addSeparator();
    mnuHelpAbout = mnuHelp->addAction(tr("&About Tarnwick"));

    // The list's context menu: not on the menu bar.
    mnuPopup = new QMenu(this);
    mnuPopupRemove = mnuPopup->addAction(tr("&Remove Selected Items From List"));
    mnuPopupClear = mnuPopup->addAction(tr("&Clear List"));
    mnuPopup->addSeparator();
    mnuPopupShred = mnuPopup->addAction(tr("&Shred List Now"));

    // A command that opens a window or works for a while runs from the event loop, after the trigger has
    // returned: a screen reader that pressed it gets its answer at once, not when the dialog closes.
    const auto later = Qt::QueuedConnection;
    connect(mnuFileAddExplorer, &QAction::triggered, this, &frmMain::mnuFileAddExplorer_Click, later);
    connect(mnuFileAddFiles, &QAction::triggered, this, &frmMain::mnuFileAddFiles_Click, later);
    connect(mnuFileAddFolder, &QAction::triggered, this, &frmMain::mnuFileAddFolder_Click, later);
    connect(mnuSpecialRecycleBin, &QAction::triggered, this, &frmMain::mnuSpecialRecycleBin_Click, later);
    connect(mnuSpecialFreeSpace, &QAction::triggered, this, &frmMain::mnuSpecialFreeSpace_Click, later);
    for (QAction* shred : {mnuFileShred, mnuPopupShred})
        connect(
            shred, &QAction::triggered, this, [this] { StartShredding(); }, later);
    // Direct, unlike its neighbours: it does no more than set AbortRequested, and the sooner the
    // flag is set, the sooner the run finds it.
    connect(mnuFileCancel, &QAction::triggered, this, &frmMain::mnuFileCancel_Click);
    // close() sends an event that is not spontaneous, so closeEvent takes it for CloseByProgram
    // and not for the window's close box.
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close, later);
    // Direct, so that a click cannot wait in the event queue and empty the list after an operation
    // has begun. ClearList itself does not check for one.
    for (QAction* clear : {mnuEditClear, mnuPopupClear})
        connect(clear, &QAction::triggered, this, &frmMain::ClearList);
    // Queued, so an operation may have begun before the call arrives; the scope in
    // RemoveSelectedRows then refuses it.
    for (QAction* remove : {mnuEditRemove, mnuPopupRemove})
        connect(remove, &QAction::triggered, this, &frmMain::RemoveSelectedRows, later);
    connect(mnuViewToolbar, &QAction::triggered, this, &frmMain::mnuViewToolbar_Click);
    connect(mnuToolsExplorer, &QAction::triggered, this, &frmMain::mnuToolsExplorer_Click, later);
    connect(mnuToolsOptions, &QAction::triggered, this, &frmMain::mnuToolsOptions_Click, later);
    connect(mnuHelpContents, &QAction::triggered, this, &frmMain::mnuHelpContents_Click, later);
    connect(
        mnuWebProductHome, &QAction::triggered, this, [this] { OpenWebPage(app::ProductHomePage()); }, later);
    connect(
        mnuWebProducts, &QAction::triggered, this, [this] { OpenWebPage(app::OtherProductsPage()); }, later);
    connect(
        mnuWebSupport, &QAction::triggered, this, [this] { OpenWebPage(app::TechnicalSupportPage()); }, later);
    connect(
        mnuWebCompanyHome, &QAction::triggered, this, [this] { OpenWebPage(app::CompanyHomePage()); }, later);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click, later);
}

void frmMain::BuildToolbar(QWidget* client)
{
    tbToolBar = new QToolBar(client);
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Position 4, for example, has no entry and becomes a separator, while 5 becomes Options. Each
    // action is stored under its own position, separators too, so element 0 of tbButtons stays
    // null.
    for (int position = 1; position <= 10; ++position) {
        const auto entry = std::find_if(std::begin(kToolbarEntries), std::end(kToolbarEntries),
                                        [position](const ToolbarEntry& e) { return e.position == position; });
        QAction* action = nullptr;
        if (entry == std::end(kToolbarEntries)) {
            action = tbToolBar->addSeparator();
        } else {
            action = tbToolBar->addAction(ToolbarIcon(*entry), tr(entry->caption));
            action->setToolTip(tr(entry->tooltip));
        }
        tbButtons[static_cast<size_t>(position)] = action;
    }
    // As the menus' commands: what opens a window or works for a while runs once the trigger has returned.
    const auto later = Qt::QueuedConnection;
    connect(tbButtons[ButtonDragAndShred], &QAction::triggered, this, &frmMain::mnuFileAddExplorer_Click, later);
    connect(tbButtons[ButtonAddFiles], &QAction::triggered, this, &frmMain::mnuFileAddFiles_Click, later);
    connect(tbButtons[ButtonAddFolder], &QAction::triggered, this, &frmMain::mnuFileAddFolder_Click, later);
    connect(tbButtons[ButtonOptions], &QAction::triggered, this, &frmMain::mnuToolsOptions_Click, later);
    connect(tbButtons[ButtonClearList], &QAction::triggered, this, &frmMain::ClearList);
    connect(
        tbButtons[ButtonShredList], &QAction::triggered, this, [this] { StartShredding(); }, later);
    connect(tbButtons[ButtonCancel], &QAction::triggered, this, &frmMain::mnuFileCancel_Click);
}

void frmMain::FitToolbar()
{
    // Captions that make the toolbar wider than the window at its smallest (a translation's longer words) are
    // broken onto two lines at the space nearest their middle, so that every command shows and none goes behind
    // the toolbar's "more" button; the toolbar, and the window's smallest size with it, grow as high as that needs.
    if (tbToolBar->sizeHint().width() > mClient->minimumWidth()) {
        for (QAction* command : tbToolBar->actions()) {
            const QString caption = command->text();
            qsizetype best = -1;
            for (qsizetype i = 0; i < caption.size(); ++i) {
                if (caption[i] == u' ' &&
                    (best < 0 || std::abs(caption.size() - 2 * i) < std::abs(caption.size() - 2 * best)))
                    best = i;
            }
            if (best < 0)
                continue;
            command->setIconText(caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1));
            // Read out as one line, as the menus and the tooltip have it.
            if (QWidget* button = tbToolBar->widgetForAction(command))
                button->setAccessibleName(caption);
        }
    }
    mnToolbarExtra = std::max(0, tbToolBar->sizeHint().height() - platform::TwipsToPixels(kToolbarHeight, this));
    mClient->setMinimumHeight(mClient->minimumHeight() + mnToolbarExtra);
}

void frmMain::BuildClient(QWidget* client)
{
    mShredList = new ShredListModel(this);
    // A flat table: its rows are placed by one height each, so rows leaving the list or coming into it cost the
    // view little, where a tree view lays every row out again after each change.
    lvwShred = new QTableView(client);
    lvwShred->setModel(mShredList);
    lvwShred->setShowGrid(false);
    lvwShred->setWordWrap(false);
    lvwShred->setCornerButtonEnabled(false);
    lvwShred->setSortingEnabled(false);
    lvwShred->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwShred->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwShred->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwShred->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lvwShred->verticalHeader()->hide();
    // Fixed rows keep the default height set below, the font's height and four pixels more,
    // whatever their contents.
    lvwShred->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvwShred->verticalHeader()->setDefaultSectionSize(lvwShred->fontMetrics().height() + 4);
    lvwShred->horizontalHeader()->setSectionsMovable(false);
    lvwShred->horizontalHeader()->setStretchLastSection(false);
    lvwShred->horizontalHeader()->setHighlightSections(false);
    lvwShred->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long path is cut in its middle, so that both the start and the name show.
    lvwShred->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = lvwShred->horizontalHeader();
    for (int column = 0; column < ColumnCount; ++column)
        lvwShred->setColumnWidth(column, platform::TwipsToPixels(kColumnWidthTwips[column], this));
    // Columns outside kKeptColumns keep a minimum of 0, which KeepColumnWide leaves alone. The
    // minimum has to be stored before the call that compares with it, and the call is made by hand
    // because sectionResized is not connected yet.
    for (const int column : kKeptColumns) {
        mnColumnMinimum[static_cast<size_t>(column)] = CellWidth(lvwShred, column, WidestTexts(column));
        KeepColumnWide(column, lvwShred->columnWidth(column));
    }
    header->setSectionResizeMode(ColumnObject, QHeaderView::Stretch);
    // From here on a column that is made too narrow is widened again, whether the user dragged it
    // or RestoreWindowLayout set it.
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { KeepColumnWide(column, width); });
    // Mouse and drag events of a scrolling view arrive at its viewport, so a filter on the view
    // itself would miss them.
    lvwShred->viewport()->installEventFilter(this);
    // Files dropped from the file manager (frmMainAdd.cpp); a run switches this off while it works.
    lvwShred->setAcceptDrops(true);

    fraProgress = new QGroupBox(client);
    ProgressBar1 = new QProgressBar(fraProgress);
    ProgressBar1->setTextVisible(false);
    // An empty bar at rest. A range from 0 to 0 would make Qt show the moving busy indicator
    // instead.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    picLogo = new QLabel(client);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    // The same 2580 by 525 twips that PlaceControls gives the label; change both together.
    picLogo->setPixmap(QIcon(QStringLiteral(":/tarnwick/logo.svg")).pixmap(platform::TwipsToSize(2580, 525, this)));
    picLogo->setAlignment(Qt::AlignCenter);
}

void frmMain::NameControls()
{
    // What assistive technology tells of the controls that show no text of their own.
    tbToolBar->setAccessibleName(tr("Toolbar"));
    // The button Qt itself adds for actions that do not fit, found by Qt's internal object name.
    // When no child has that name the pointer is null and the step is passed over.
    if (auto* more = tbToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(tr("More Toolbar Buttons"));
        more->setAccessibleDescription(tr("Shows the toolbar buttons there is no room for"));
    }
    lvwShred->setAccessibleName(tr("Objects To Be Shredded"));
    lvwShred->setAccessibleDescription(
        tr("The files, folders and free space the next run shreds; Delete removes the selected rows"));
    fraProgress->setAccessibleName(tr("Progress"));
    ProgressBar1->setAccessibleName(tr("Shredding Progress"));
    ProgressBar1->setAccessibleDescription(tr("The row the run is working on, of the rows it started with"));
    picLogo->setAccessibleName(tr("Tarnwick Logo"));
    statusBar()->setAccessibleName(tr("Status Bar"));
    // The panels get a description but no name, since a label's own text already serves as its
    // name.
    sbPanels[1]->setAccessibleDescription(tr("The number of rows in the list"));
    sbPanels[2]->setAccessibleDescription(tr("The template every run uses"));
}

void frmMain::PlaceControls()
{
    const auto twips = [this](int value) { return platform::TwipsToPixels(value, this); };
    // What the client area has gained over the design's size (nothing before the window is laid out).
    const QSize design = mClient->minimumSize();
    const QSize size = mClient->size().expandedTo(design);
    const int dx = size.width() - design.width();
    int dy = size.height() - design.height();
    tbToolBar->setGeometry(0, 0, size.width(), twips(kToolbarHeight) + mnToolbarExtra);
    // The list takes the room of a taller toolbar's extra lines, or all of the toolbar's room when it is off.
    const bool toolbar = !tbToolBar->isHidden();
    const int top = toolbar ? twips(930) + mnToolbarExtra : twips(135);
    const int height = toolbar ? twips(4340) : twips(5130) + mnToolbarExtra;
    lvwShred->setGeometry(twips(60), top, twips(9465) + dx, height + dy);
    dy += mnToolbarExtra;
    fraProgress->setGeometry(twips(75), twips(5295) + dy, twips(6630) + dx, twips(450));
    ProgressBar1->setGeometry(twips(105), twips(180), twips(6450) + dx, twips(180));
    picLogo->setGeometry(twips(6930) + dx, twips(5310) + dy, twips(2580), twips(525));
}

void frmMain::KeepColumnWide(int column, int width)
{
    const int minimum = mnColumnMinimum[static_cast<size_t>(column)];
    // Resizing the section emits sectionResized and so comes back here, but with the minimum
    // itself as the width, which ends the chain. With a minimum of 90, a drag to 60 leads to one
    // resize to 90 and one more call that does nothing.
    if (width < minimum)
        lvwShred->horizontalHeader()->resizeSection(column, minimum);
}

void frmMain::SaveWindowLayout()
{
    // Twips keep the size the same on a screen of another density: 800 pixels at 96 to the inch
    // are stored as 12000 and come back as 1600 at 192.
    const std::string size =
        std::to_string(PixelsToTwips(width(), this)) + "," + std::to_string(PixelsToTwips(height(), this));
    std::string columns;
    // The widths go out in the order of kKeptColumns, and RestoreWindowLayout hands them back by
    // that order alone, as no column is named in the text.
    for (const int column : kKeptColumns)
        columns += (columns.empty() ? "" : ",") + std::to_string(PixelsToTwips(lvwShred->columnWidth(column), this));
    app::SetKeyValuesAtOnce(app::HKEY_LOCAL_MACHINE, app::kProductKey,
                            {{kWindowSizeValue, size}, {kColumnWidthsValue, columns}}, false);
}

void frmMain::RestoreWindowLayout()
{
    app::RegValue value;
    // The two values are read independently: when one is absent or malformed, the other still
    // takes effect and the design's measure stays for the first.
    if (app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, kWindowSizeValue, value)) {
        const std::vector<int> size = NumbersOf(app::RegValueText(value));
        if (size.size() == 2) {
            // Never larger than the screen, never smaller than the design.
            QSize wanted(platform::TwipsToPixels(size[0], this), platform::TwipsToPixels(size[1], this));
            // The order of the two limits matters: the screen's comes first and the minimum last,
            // so on a screen smaller than the design the minimum wins.
            if (const QScreen* screen = this->screen())
                wanted = wanted.boundedTo(screen->availableGeometry().size());
            resize(wanted.expandedTo(minimumSizeHint()));
        }
    }
    if (app::QueryValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, kColumnWidthsValue, value)) {
        const std::vector<int> widths = NumbersOf(app::RegValueText(value));
        // A count that does not match drops all the widths rather than giving some to the wrong
        // columns, for example when kKeptColumns has changed since they were stored.
        if (widths.size() == std::size(kKeptColumns)) {
            // Each width set here passes through KeepColumnWide, so a stored width below the
            // column's minimum is raised.
            for (size_t i = 0; i < widths.size(); ++i)
                lvwShred->setColumnWidth(kKeptColumns[i], platform::TwipsToPixels(widths[i], this));
        }
    }
}

void frmMain::CentreOnScreen()
{
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // With an available area of 1920 by 1040 pixels at 0,0 the centre is 959,519, and a window
        // of 800 by 600 goes to 559,219.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void frmMain::Form_Load()
{
    try {
        setWindowIcon(QIcon(QStringLiteral(":/tarnwick/icon.svg")));
        setWindowTitle(tr(kMainCaption));
        // The design's size, unless the last session left another.
        resize(minimumSizeHint());
        RestoreWindowLayout();
        // After the sizes are settled, since the place is worked out from the window's width and
        // height.
        CentreOnScreen();
        EnableListCommands(false);
        // The Cancel commands are in neither group that EnableListCommands and EnableAddCommands
        // switch, so they are set by themselves.
        mnuFileCancel->setEnabled(false);
        tbButtons[ButtonCancel]->setEnabled(false);
        UpdateStatusPanels();
        // A setting other than 1 hides the toolbar, and ShowToolbar then stores it as 0. The call
        // also places the controls.
        ShowToolbar(app::Toolbar == 1);
        // On the first run the command line waits for the options: its paths are shredded as the user set them up.
        if (HasCommandLine() && !app::FirstRun)
            Timer2->start(kTimerIntervalMs);
        if (app::FirstRun) {
            // The window is shown and its waiting events are handled first, so that it stands on
            // the screen behind the message.
            show();
            platform::DoEvents();
            platform::MessageBoxA(tr("You will now be shown the Options screen."), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONINFORMATION);
            // Called directly rather than through the menu's queued connection, so the timer for
            // the command line starts after this call has returned.
            mnuToolsOptions_Click();
            if (HasCommandLine())
                Timer2->start(kTimerIntervalMs);
        }
        StartSessionClient();
    } catch (...) {
        app::ReportCurrentError("frmMain", "FormLoad");
    }
}

int frmMain::AddRow(const std::string& text, const QString& status, const QString& size, const QString& modified,
                    const std::string& kind)
{
    // Looks at mbShredding and not at IsBusy(), because an adding operation is itself under way
    // while it puts its rows in.
    if (mbShredding)
        return -1;
    const int position = mShredList->AddRow(ShredRow{text, status, size, modified, kind});
    RefreshObjectCount();
    return position;
}

int frmMain::RowCount() const
{
    return mShredList->Count();
}

// Returns a copy, which stays as it is when the list changes afterwards.
ShredRow frmMain::Row(int position) const
{
    return mShredList->Row(position);
}

void frmMain::ClearList()
{
    mShredList->Clear();
    sbPanels[1]->setText(tr(kCountPanelText) + QLatin1Char('0'));
    EnableListCommands(false);
}

frmMain::OperationScope::OperationScope(frmMain& window, Operation operation) : mWindow(window)
{
    // Operations do not nest. The second scope leaves mHeld false, so its destructor passes over
    // End()'s work and cannot release the window from under the first.
    if (mWindow.mnOperation != Operation::None)
        return;
    mHeld = true;
    mWindow.mnOperation = operation;
    mWindow.EnableListCommands(false);
    mWindow.EnableAddCommands(false);
}

void frmMain::OperationScope::End()
{
    // End() may be called early and again by the destructor; the second call finds mHeld false and
    // does nothing.
    if (!mHeld)
        return;
    mHeld = false;
    // Must come before the list commands are switched: EnableListCommands turns a request to
    // enable into a refusal while an operation is set, and they would stay off.
    mWindow.mnOperation = Operation::None;
    mWindow.EnableAddCommands(true);
    mWindow.EnableListCommands(mWindow.RowCount() != 0);
}

void frmMain::EnableListCommands(bool enabled)
{
    // Callers may ask at any time: with five rows counted during an adding, SetObjectCount passes
    // true, yet the commands stay off until the scope ends and asks again.
    enabled = enabled && mnOperation == Operation::None;
    for (QAction* command : {tbButtons[ButtonClearList], tbButtons[ButtonShredList], mnuEditClear, mnuEditRemove,
                             mnuFileShred, mnuPopupRemove, mnuPopupClear, mnuPopupShred})
        command->setEnabled(enabled);
}

// Shows the caller's number and sets the list commands by it, where RefreshObjectCount reads the
// list and leaves the commands alone.
void frmMain::SetObjectCount(int count)
{
    sbPanels[1]->setText(tr(kCountPanelText) + QString::number(count));
    EnableListCommands(count != 0);
}

void frmMain::RefreshObjectCount()
{
    sbPanels[1]->setText(tr(kCountPanelText) + QString::number(RowCount()));
}

void frmMain::UpdateStatusPanels()
{
    const std::string name = app::GetSelectedTemplateName(app::SelectedTemplate);
    sbPanels[2]->setText(tr(kTemplatePanelText) + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    RefreshObjectCount();
}

void frmMain::RemoveSelectedRows()
{
    // The removal yields after every row: nothing else may change the list meanwhile.
    OperationScope removing(*this, Operation::Removing);
    if (!removing)
        return;
    try {
        if (RowCount() == 0) {
            EnableListCommands(false);
            return;
        }
        bool keptRecycleBinRow = false;
        QItemSelectionModel* selection = lvwShred->selectionModel();
        // The next row moves up into the place of a removed one, so the position stays where it is then.
        for (int position = 0; position < RowCount();) {
            // With rows 1 and 2 of four selected, row 1 goes, the old row 2 is then at position 1
            // and goes as well, and the old row 3 is passed over. This relies on the selection
            // moving up with the rows.
            if (selection->isRowSelected(position, QModelIndex())) {
                if (Row(position).kind == kKindRecycleBin) {
                    // Stepping past the kept row is needed for the loop to end; the flag puts off
                    // the message so that it comes once, after the last row.
                    keptRecycleBinRow = true;
                    ++position;
                } else {
                    mShredList->RemoveRow(position);
                }
            } else {
                ++position;
            }
            if (RowCount() == 0)
                EnableListCommands(false);
            RefreshObjectCount();
            platform::DoEvents();
        }
        if (keptRecycleBinRow)
            platform::MessageBoxA(tr("No Recycle Bin files were removed from the Tarnwick list.  Shredding Recycle Bin "
                                     "Files is an All-Or-Nothing Event."),
                                  app::ProgramTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } catch (...) {
        // The scope stands outside the try block, so the window is still held while the error is
        // reported and is released on return.
        app::ReportCurrentError("frmMain", "mnuEdit");
    }
}

void frmMain::ShowToolbar(bool visible)
{
    tbToolBar->setVisible(visible);
    // setChecked() does not emit triggered, so this does not lead back into mnuViewToolbar_Click.
    mnuViewToolbar->setChecked(visible);
    app::Toolbar = visible ? 1 : 0;
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "Toolbar", std::string(visible ? "1" : "0"),
                     app::REG_SZ);
    // Comes after setVisible(), because PlaceControls chooses the list's top and height by whether
    // the toolbar is hidden.
    PlaceControls();
}

void frmMain::EnableAddCommands(bool enabled)
{
    for (QAction* command :
         {mnuFileAddExplorer, mnuFileAddFiles, mnuFileAddFolder, mnuSpecialRecycleBin, mnuSpecialFreeSpace,
          tbButtons[ButtonDragAndShred], tbButtons[ButtonAddFiles], tbButtons[ButtonAddFolder]})
        command->setEnabled(enabled);
    // A drop adds rows just as these commands do, so it is allowed and refused together with them.
    lvwShred->setAcceptDrops(enabled);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A spontaneous event comes from the window system, any other from a call to close() in the
    // program. Form_QueryUnload answers true to refuse, hence the ignore().
    if (Form_QueryUnload(event->spontaneous() ? CloseByUser : CloseByProgram)) {
        event->ignore();
        return;
    }
    // The close event may arrive while the run is yielding, with the run's own calls still on the
    // stack. It is therefore told to stop through the flags and not ended here.
    if (mbShredding) {
        AbortRequested = true;
        mbUnloading = true;
    }
    // Reached when the close goes ahead, so a refused request leaves the stored layout untouched.
    SaveWindowLayout();
    event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Does not return here, so the resize goes on to the client area as usual.
    if (watched == mClient && event->type() == QEvent::Resize)
        PlaceControls();
    if (watched == lvwShred->viewport() && lvwShred_DragEvent(event))
        return true;
    if (watched == lvwShred->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // popup() returns at once, where exec() would hold this filter until the menu closed.
            // Other buttons fall through, which leaves selecting rows to the view.
            mnuPopup->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::mnuFileCancel_Click()
{
    AbortRequested = true;
}

void frmMain::mnuViewToolbar_Click()
{
    // Asks the toolbar and not the menu item's check mark, which the click has already flipped by
    // the time this runs.
    ShowToolbar(tbToolBar->isHidden());
}

void frmMain::mnuToolsExplorer_Click()
{
    try {
        // The one result that gets a message; other results of the call pass without one.
        if (platform::StartExplorer() == platform::ERR_FILE_NOT_FOUND)
            platform::MessageBoxA(tr("Explorer Not Found."), tr("Warning"), platform::MB_OK | platform::MB_ICONSTOP);
    } catch (...) {
        app::ReportCurrentError("frmMain", "mnutools");
    }
}

void frmMain::mnuHelpContents_Click()
{
    try {
        app::ShowHelpTopic("index.htm");
    } catch (...) {
        // The help commands pass over their errors.
    }
}

void frmMain::mnuHelpAbout_Click()
{
    try {
        {
            // The inner block destroys the dialog before the status panels are refreshed.
            messages::frmAbout about(this);
            about.exec();
        }
        UpdateStatusPanels();
    } catch (...) {
        // The help commands pass over their errors.
    }
}

void frmMain::OpenWebPage(const std::string& address)
{
    try {
        // The namespace has to be written out: inside this class the plain name finds the member,
        // which takes no window.
        messages::OpenWebPage(this, address);
    } catch (...) {
        // The web commands pass over their errors.
    }
}

} // namespace mainwindow
