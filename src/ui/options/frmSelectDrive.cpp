#include "frmSelectDrive.h"

#include "app/Help.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"

#include <charconv>
#include <optional>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace options {

namespace {

// The entry's own bytes ride along with every line, so what is handed back is exactly what the drive table gave,
// whatever the display made of a label that is not valid UTF-8.
constexpr int kEntryRole = Qt::UserRole;

std::string EntryOf(const QVariant& data)
{
    return data.toByteArray().toStdString();
}

// The drive type of the drive whose letter `entry` begins with; nothing when it cannot be had.
std::optional<unsigned> DriveTypeOfEntry(const std::string& entry)
{
    try {
        const std::string text = app::DriveTypeOf(entry);
        unsigned type = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), type);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return type;
    } catch (...) {
        return std::nullopt;
    }
}

// The warning a drive type raises when it is the one drive chosen, or when it is ticked among several (a CD-ROM
// cannot take the temporary files at all, which the ticked form says). Null for the types taken without a question.
const char* WarningFor(unsigned type, bool ticked)
{
    switch (type) {
    case platform::DRIVE_UNKNOWN:
        return QT_TRANSLATE_NOOP("options::frmSelectDrive", "Drive Type Undetermined.");
    case platform::DRIVE_NO_ROOT_DIR:
        return QT_TRANSLATE_NOOP("options::frmSelectDrive", "Drive Root Not Found.");
    case platform::DRIVE_CDROM:
        return ticked ? QT_TRANSLATE_NOOP("options::frmSelectDrive", "Drive Type Appears To Be Read-Only CD-ROM.")
                      : QT_TRANSLATE_NOOP("options::frmSelectDrive", "Drive Type Appears To Be CD-ROM.");
    case platform::DRIVE_RAMDISK:
        return QT_TRANSLATE_NOOP("options::frmSelectDrive", "Drive Type Appears To Be A Ramdisk.");
    default:
        return nullptr;
    }
}

// Asks about the drive `entry` names when its type has a warning; true when it may be taken (no warning, a type that
// cannot be had, or Yes).
bool MaySelect(const std::string& entry, bool ticked)
{
    const std::optional<unsigned> type = DriveTypeOfEntry(entry);
    if (!type)
        return true;
    const char* warning = WarningFor(*type, ticked);
    if (warning == nullptr)
        return true;
    const int answer = platform::MessageBoxA(
        QCoreApplication::translate("options::frmSelectDrive", warning) +
            QCoreApplication::translate("options::frmSelectDrive", "  Are you sure you want to select this drive?"),
        app::ProgramTitle(), platform::MB_ICONQUESTION | platform::MB_YESNO);
    return answer == platform::IDYES;
}

bool SameLetter(char a, char b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(a) == upper(b);
}

} // namespace

frmSelectDrive::frmSelectDrive(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    using platform::TwipsToPixels;
    const auto place = [this](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(width, this),
                             TwipsToPixels(height, this));
    };

    setWindowTitle(QStringLiteral("Tarnwick"));
    setModal(true);
    setFixedSize(platform::TwipsToSize(5160, 2070, this));

    const int iconSize = TwipsToPixels(480, this);
    picDrive = new QLabel(this);
    picDrive->setGeometry(TwipsToPixels(120, this), TwipsToPixels(120, this), iconSize, iconSize);
    const QIcon fallback = style()->standardIcon(QStyle::SP_DriveHDIcon, nullptr, this);
    picDrive->setAccessibleName(tr("Drive"));
    picDrive->setPixmap(QIcon::fromTheme(QStringLiteral("drive-harddisk"), fallback).pixmap(iconSize));

    lblSelect = new QLabel(this);
    place(lblSelect, 780, 120, 2820, 285);

    // The drop-down stands where the system's drive list would, filled from the drive table as that list fills
    // itself: the drives that have a root folder now, in letter order.
    drvDrive = new QComboBox(this);
    place(drvDrive, 780, 480, 2820, 345);
    // The drive that holds the user's home is the one chosen first: the deepest root folder that the home lies in
    // (the first drive when none holds it).
    try {
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        int homeDrive = -1;
        qsizetype deepest = -1;
        for (const platform::DriveInfo& drive : platform::GetDriveTable()) {
            if (drive.root.empty())
                continue; // a letter kept for a filesystem that is not mounted now
            const std::string entry = platform::DriveListEntry(drive);
            drvDrive->addItem(QString::fromStdString(entry), QByteArray::fromStdString(entry));
            const QString root = QFileInfo(QString::fromStdString(drive.root)).canonicalFilePath();
            if (root.isEmpty())
                continue;
            if (!home.isEmpty() && platform::IsAtOrUnder(home.toStdString(), root.toStdString()) &&
                root.size() > deepest) {
                deepest = root.size();
                homeDrive = drvDrive->count() - 1;
            }
        }
        if (homeDrive >= 0)
            drvDrive->setCurrentIndex(homeDrive);
    } catch (...) {
        // An unreadable table leaves the list empty; OK then hands back an empty choice.
    }

    lstDrives = new QListWidget(this);
    place(lstDrives, 780, 480, 2820, 1470);
    lstDrives->setSelectionMode(QAbstractItemView::SingleSelection);

    cmdOK = new QPushButton(tr("&OK"), this);
    place(cmdOK, 3780, 120, 1260, 390);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    place(cmdCancel, 3780, 600, 1260, 390);
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(tr("&Help"), this);
    place(cmdHelp, 3780, 1080, 1260, 390);
    cmdHelp->setAutoDefault(false);

    connect(lstDrives, &QListWidget::itemChanged, this, &frmSelectDrive::lstDrives_ItemCheck);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectDrive::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectDrive::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSelectDrive::cmdHelp_Click);
}

void frmSelectDrive::showEvent(QShowEvent* event)
{
    if (!mShown) {
        mShown = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

// Each step stands on its own: one that fails is skipped and the next still runs.
void frmSelectDrive::Form_Load()
{
    if (mbMultiSelect) {
        try {
            for (int index = 0; index < drvDrive->count(); ++index) {
                auto* item = new QListWidgetItem(drvDrive->itemText(index), lstDrives);
                item->setData(kEntryRole, drvDrive->itemData(index));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            if (lstDrives->count() > 0)
                lstDrives->setCurrentRow(0);
        } catch (...) {
        }
        drvDrive->hide();
        lblSelect->setText(tr("Select One Or More &Drives:"));
        lblSelect->setBuddy(lstDrives);
        lstDrives->setAccessibleName(tr("Drives"));
        try {
            CheckDrives(msDriveSelected);
        } catch (...) {
        }
    } else {
        lstDrives->hide();
        lblSelect->setText(tr("Select &Drive:"));
        lblSelect->setBuddy(drvDrive);
    }
    IsLoaded = true;
}

void frmSelectDrive::CheckDrives(const std::string& letters)
{
    for (const char letter : letters)
        CheckDrive(letter);
}

void frmSelectDrive::CheckDrive(char letter)
{
    for (int row = 0; row < lstDrives->count(); ++row) {
        QListWidgetItem* item = lstDrives->item(row);
        const std::string entry = EntryOf(item->data(kEntryRole));
        if (!entry.empty() && SameLetter(entry.front(), letter))
            item->setCheckState(Qt::Checked);
    }
}

// Called for every change of a line; only a tick made after loading asks, and No takes the tick back (which comes
// here again as an untick and asks nothing).
void frmSelectDrive::lstDrives_ItemCheck(QListWidgetItem* item)
{
    if (!IsLoaded || item == nullptr || item->checkState() != Qt::Checked)
        return;
    const std::string entry = EntryOf(item->data(kEntryRole));
    if (entry.empty())
        return;
    if (!MaySelect(entry.substr(0, 1) + ":", true))
        item->setCheckState(Qt::Unchecked);
}

void frmSelectDrive::cmdOK_Click()
{
    if (mbMultiSelect) {
        std::string letters;
        for (int row = 0; row < lstDrives->count(); ++row) {
            QListWidgetItem* item = lstDrives->item(row);
            const std::string entry = EntryOf(item->data(kEntryRole));
            if (item->checkState() == Qt::Checked && !entry.empty())
                letters += entry.front();
        }
        msDriveSelected = letters;
        accept();
        return;
    }

    const std::string entry = EntryOf(drvDrive->currentData(kEntryRole));
    if (!entry.empty() && !MaySelect(entry.substr(0, 1) + ":", false))
        return; // No: the dialog stays open and nothing is chosen
    msDriveSelected = entry;
    accept();
}

void frmSelectDrive::cmdCancel_Click()
{
    reject();
}

void frmSelectDrive::cmdHelp_Click()
{
    try {
        app::ShowHelpTopic("freediskspace.htm");
    } catch (...) {
    }
}

} // namespace options
