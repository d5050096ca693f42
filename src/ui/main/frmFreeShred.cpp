#include "frmFreeShred.h"

#include "engine/Template.h"
#include "platform/QtPlatform.h"
#include "platform/Yield.h"

#include <cmath>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace mainwindow {

namespace {

QLabel* NumberLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Wide enough for the largest count the pattern shows, so the fixed window never clips a number.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000,000,000")) + 12);
    return label;
}

} // namespace

frmFreeShred::frmFreeShred(QWidget* owner)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mOwner(owner)
{
    platform::AnnounceAsWindow(this, QAccessible::Dialog);
    setWindowTitle(tr("Free Disk Space Shredding Status"));
    setObjectName(QStringLiteral("frmFreeShred"));

    lblDrive = new QLabel(this);
    lblDrive->setObjectName(QStringLiteral("lblDrive"));
    QFont driveFont = lblDrive->font();
    driveFont.setBold(true);
    lblDrive->setFont(driveFont);

    auto* lblShreddedCaption = new QLabel(tr("Bytes Shredded"), this);
    auto* lblRemainingCaption = new QLabel(tr("Bytes Remaining"), this);
    lblBytesShredded = NumberLabel(this, QStringLiteral("0"));
    lblBytesShredded->setObjectName(QStringLiteral("lblBytesShredded"));
    lblBytesRemaining = NumberLabel(this, QString());
    lblBytesRemaining->setObjectName(QStringLiteral("lblBytesRemaining"));

    auto* lblSpeed = new QLabel(tr("The speed of this process is determined by your free drive space and "
                                   "the shredding method selected."),
                                this);
    lblSpeed->setWordWrap(true);

    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Escape cancels, as in every dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QPushButton::click);
    lblBytesShredded->setAccessibleDescription(lblShreddedCaption->text());
    lblBytesRemaining->setAccessibleDescription(lblRemainingCaption->text());

    auto* numbers = new QGridLayout;
    numbers->addWidget(lblShreddedCaption, 0, 0);
    numbers->addWidget(lblBytesShredded, 0, 1);
    numbers->addWidget(lblRemainingCaption, 1, 0);
    numbers->addWidget(lblBytesRemaining, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDrive);
    layout->addLayout(numbers);
    layout->addWidget(lblSpeed);
    lblTimeLeft = new QLabel(this);
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    layout->addWidget(lblTimeLeft);
    lblTrim = new QLabel(this);
    lblTrim->setObjectName(QStringLiteral("lblTrim"));
    lblTrim->setWordWrap(true);
    lblTrim->hide();
    layout->addWidget(lblTrim);
    layout->addLayout(buttons);
    lblSpeed->setFixedWidth(numbers->sizeHint().width());
    setFixedSize(sizeHint());
}

// Rounds before testing for zero, so 0.4 gives an empty text, as infinity and NaN do, while
// 1234566.7 becomes 1,234,567 where the separator is a comma.
QString frmFreeShred::FormatBytes(double bytes)
{
    const double whole = std::round(bytes);
    if (whole == 0 || !std::isfinite(whole))
        return QString();
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(whole, 'f', 0);
}

void frmFreeShred::Form_Load()
{
    lblDrive->setText(tr("Drive ") + QString::fromStdString(psDrive.substr(0, 1)).toUpper() + QStringLiteral(":"));
}

void frmFreeShred::cmdCancel_Click()
{
    mbCancel = true;
}

// With the area's centre at (500, 400) and a window of 300 by 200, whose own centre is (149, 99),
// the window moves to (351, 301). A hidden or vanished owner gives way to the primary screen.
void frmFreeShred::CentreOverOwner()
{
    QRect area;
    if (mOwner != nullptr && mOwner->isVisible())
        area = mOwner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void frmFreeShred::Begin()
{
    Form_Load();
    mStart = std::chrono::steady_clock::now();
    if (mOwner != nullptr) {
        // Remembered so that End does not enable an owner that was already disabled before the
        // run.
        mOwnerWasEnabled = mOwner->isEnabled();
        mOwner->setEnabled(false);
        // Makes the native window now; without it windowHandle() would still be null before show()
        // and the transient parent could not be set.
        create();
        if (QWindow* ownerWindow = mOwner->window()->windowHandle(); ownerWindow != nullptr && windowHandle())
            windowHandle()->setTransientParent(ownerWindow);
    }
    CentreOverOwner();
    show();
    raise();
    activateWindow();
}

void frmFreeShred::ShowBytesShredded(double bytes)
{
    lblBytesShredded->setText(FormatBytes(bytes));
    mShredded = bytes;
    ShowTimeLeft();
}

// The free bytes still to go at the pace of the bytes shredded so far.
void frmFreeShred::ShowTimeLeft()
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    // Until something is shredded there is no pace to go by, and the division below would be by
    // zero.
    if (mShredded <= 0 || seconds <= 0) {
        lblTimeLeft->clear();
        return;
    }
    // With 200 bytes shredded in 10 s and 600 remaining, 600 * 10 / 200 gives 30 s. Rounding up
    // keeps a last fraction of a second from showing as 0.
    const double left = static_cast<double>(mRemaining) * seconds / mShredded;
    lblTimeLeft->setText(tr("About %1 s left").arg(static_cast<qlonglong>(std::ceil(left))));
}

void frmFreeShred::ShowBytesRemaining(uint64_t bytes)
{
    lblBytesRemaining->setText(FormatBytes(static_cast<double>(bytes)));
    mRemaining = bytes;
    ShowTimeLeft();
}

// Nothing here lowers the flag again, so every call after a click answers true; the next run
// starts with a new window and a clear flag.
bool frmFreeShred::CancelRequested()
{
    return mbCancel;
}

void frmFreeShred::BeginTrim()
{
    lblTrim->setText(tr("Trimming the free space..."));
    lblTrim->show();
}

// Replaces the text BeginTrim put in the same label, and shows the label itself in case it is
// still hidden.
void frmFreeShred::ShowTrimOutcome(const platform::TrimOutcome& outcome)
{
    lblTrim->setText(QString::fromStdString(platform::TrimOutcomeText(outcome)));
    lblTrim->show();
}

void frmFreeShred::ShowOutcome(const engine::FreeSpaceOutcome& outcome)
{
    mOutcome = outcome;
}

void frmFreeShred::End()
{
    // Must be set before close(), since closeEvent refuses every close while it is false.
    mClosing = true;
    close();
    if (mOwner != nullptr && mOwnerWasEnabled)
        mOwner->setEnabled(true);
}

void frmFreeShred::closeEvent(QCloseEvent* event)
{
    if (mClosing)
        event->accept();
    else
        event->ignore();
}

int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize,
                       QWidget* owner, bool trim, QString* reason)
{
    // A record that is not a template record would fill the drive and "shred" it with no passes: nothing is begun.
    if (engine::TemplateRecordProblem(record))
        return engine::FREE_SPACE_FAILED;
    frmFreeShred window(owner);
    window.psDrive = drive;
    const int16_t result =
        engine::ShredFreeSpace(drive, record, bufferSize, static_cast<engine::FreeSpaceProgress&>(window), trim);
    if (reason != nullptr) {
        const engine::FreeSpaceOutcome& outcome = window.mOutcome;
        const auto grouped = [](double bytes) {
            const QString text = frmFreeShred::FormatBytes(bytes);
            return text.isEmpty() ? QStringLiteral("0") : text;
        };
        const QString letter = QString::fromStdString(drive.substr(0, 1)).toUpper();
        const QString why = QString::fromStdString(outcome.reason);
        // A cancelled row says why by its status word.
        if (result == engine::FREE_SPACE_DONE || result == engine::FREE_SPACE_CANCELLED)
            reason->clear();
        else if (outcome.shredded <= 0 && outcome.freeAtStart == 0)
            *reason = frmFreeShred::tr("Free space of drive %1: not shredded: %2.").arg(letter, why);
        else
            *reason =
                frmFreeShred::tr("Free space of drive %1: not shredded: %2 (%3 of %4 free bytes written).")
                    .arg(letter, why, grouped(outcome.shredded), grouped(static_cast<double>(outcome.freeAtStart)));
    }
    return result;
}

} // namespace mainwindow
