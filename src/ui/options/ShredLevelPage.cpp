#include "ShredLevelPage.h"

#include "TemplateStore.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "common/ErrorReport.h"
#include "common/RegistryAPI.h"
#include "common/UtilityCommon.h"
#include "engine/Template.h"
#include "frmTemplateWizard.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/QtPlatform.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace options {

namespace {

// A template file holds one record of a few thousand bytes at most; anything much larger is not one.
constexpr off_t kLargestTemplateFile = 1024 * 1024;
// Room for any path the system can open.
constexpr uint32_t kPathBuffer = 4096;

QString Text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string UnreadableName(int16_t position)
{
    return QCoreApplication::translate("options::ShredLevelPage", "(unreadable template ").toStdString() +
           std::to_string(position) + QCoreApplication::translate("options::ShredLevelPage", ")").toStdString();
}

// The file dialog both commands show: every file, opening in the user's home folder, links taken as themselves.
platform::OPENFILENAMEA TemplateFileDialog(QWidget* owner, const std::string& title, uint32_t extraFlags)
{
    platform::OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter =
        QCoreApplication::translate("options::ShredLevelPage", "All Files (*.*)").toStdString() + '\0' + "*.*" + '\0';
    ofn.nFilterIndex = 1;
    ofn.nMaxFile = kPathBuffer;
    ofn.lpstrFile.assign(kPathBuffer + 1, '\0');
    ofn.lpstrInitialDir = app::GetEnvironmentValue("HOME");
    ofn.lpstrTitle = title;
    ofn.Flags = platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_EXPLORER |
                platform::OFN_NODEREFERENCELINKS | platform::OFN_LONGNAMES | extraFlags;
    return ofn;
}

// Closes a descriptor when it goes out of scope.
class FileHandle
{
public:
    explicit FileHandle(int fd) : mFd(fd) {}
    ~FileHandle()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return mFd; }
    // Closes now, so that a failure to close is seen.
    int Close()
    {
        const int rc = ::close(mFd);
        mFd = -1;
        return rc;
    }

private:
    int mFd;
};

void ShowInvalidTemplate()
{
    platform::MessageBoxA(QCoreApplication::translate("options::ShredLevelPage", "Invalid Template"),
                          app::ProgramTitle(), platform::MB_OK | platform::MB_ICONSTOP);
}

} // namespace

ShredLevelPage::ShredLevelPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    lblTemplate = new QLabel(tr("Shredding Level (&Template):"), this);
    layout->addWidget(lblTemplate);
    cboTemplate = new QComboBox(this);
    cboTemplate->setEditable(false);
    cboTemplate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    layout->addWidget(cboTemplate);
    lblTemplateDesc = new QLabel(tr("Desc&ription Of Selected Template:"), this);
    layout->addWidget(lblTemplateDesc);
    txtTemplateDesc = new QPlainTextEdit(this);
    txtTemplateDesc->setReadOnly(true);
    txtTemplateDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(txtTemplateDesc, 1);
    lblTemplate->setBuddy(cboTemplate);
    lblTemplateDesc->setBuddy(txtTemplateDesc);
    cboTemplate->setAccessibleDescription(tr("The template every run uses"));

    fraTemplateOptions = new QGroupBox(tr("Template Options"), this);
    auto* buttons = new QGridLayout(fraTemplateOptions);
    cmdNewTemplate = new QPushButton(tr("Create &New..."), fraTemplateOptions);
    cmdEditTemplate = new QPushButton(tr("&Edit..."), fraTemplateOptions);
    cmdDeleteTemplate = new QPushButton(tr("&Delete"), fraTemplateOptions);
    cmdImportTemplate = new QPushButton(tr("&Import..."), fraTemplateOptions);
    cmdExportTemplate = new QPushButton(tr("E&xport..."), fraTemplateOptions);
    buttons->addWidget(cmdNewTemplate, 0, 0);
    buttons->addWidget(cmdEditTemplate, 0, 1);
    buttons->addWidget(cmdDeleteTemplate, 0, 2);
    buttons->addWidget(cmdImportTemplate, 1, 0);
    buttons->addWidget(cmdExportTemplate, 1, 1);
    for (QPushButton* button :
         {cmdNewTemplate, cmdEditTemplate, cmdDeleteTemplate, cmdImportTemplate, cmdExportTemplate})
        button->setAutoDefault(false);
    layout->addWidget(fraTemplateOptions);

    TemplateRecords.assign(1, std::string());
    TemplateReadable.assign(1, false);

    connect(cboTemplate, &QComboBox::currentIndexChanged, this, &ShredLevelPage::cboTemplate_Click);
    connect(cmdNewTemplate, &QPushButton::clicked, this, &ShredLevelPage::cmdNewTemplate_Click);
    connect(cmdEditTemplate, &QPushButton::clicked, this, &ShredLevelPage::cmdEditTemplate_Click);
    connect(cmdDeleteTemplate, &QPushButton::clicked, this, &ShredLevelPage::cmdDeleteTemplate_Click);
    connect(cmdImportTemplate, &QPushButton::clicked, this, &ShredLevelPage::cmdImportTemplate_Click);
    connect(cmdExportTemplate, &QPushButton::clicked, this, &ShredLevelPage::cmdExportTemplate_Click);
    EnableTemplateButtons();
}

int16_t ShredLevelPage::SelectedPosition() const
{
    return static_cast<int16_t>(cboTemplate->currentIndex() + 1);
}

bool ShredLevelPage::IsReadable(int16_t position) const
{
    return position >= 1 && static_cast<size_t>(position) < TemplateReadable.size() &&
           TemplateReadable[static_cast<size_t>(position)];
}

int16_t ShredLevelPage::FirstReadable() const
{
    for (size_t position = 1; position < TemplateReadable.size(); ++position) {
        if (TemplateReadable[position])
            return static_cast<int16_t>(position);
    }
    return 0;
}

int16_t ShredLevelPage::SelectedTemplateNumber() const
{
    const int16_t selected = SelectedPosition();
    if (IsReadable(selected))
        return selected;
    return IsReadable(app::SelectedTemplate) ? app::SelectedTemplate : FirstReadable();
}

void ShredLevelPage::LoadTemplates()
{
    try {
        cboTemplate->clear();
        TemplateRecords.assign(1, std::string());
        TemplateReadable.assign(1, false);
        const int16_t count = StoredTemplateCount();
        TemplateRecords.reserve(static_cast<size_t>(count) + 1);
        for (int16_t position = 1; position <= count && position > 0; ++position) {
            TemplateRecords.push_back(StoredTemplate(position));
            engine::TemplateFields fields;
            const bool readable = engine::ParseTemplate(TemplateRecords.back(), fields);
            TemplateReadable.push_back(readable);
            cboTemplate->addItem(Text(readable ? fields.name : UnreadableName(position)));
        }

        const int16_t first = FirstReadable();
        int16_t selected = app::SelectedTemplate;
        if (first == 0) {
            if (cboTemplate->count() > 0)
                cboTemplate->setCurrentIndex(0);
            platform::MessageBoxA(tr("No Templates Exist!  Create A New One."), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONSTOP);
            selected = 0;
        } else if (cboTemplate->count() == 1 || !IsReadable(selected)) {
            selected = first;
        }
        if (selected > 0)
            cboTemplate->setCurrentIndex(selected - 1);
        app::SelectedTemplate = selected;
        cboTemplate_Click(cboTemplate->currentIndex());
    } catch (...) {
        app::ReportCurrentError("frmOptions", "LoadTemplates");
    }
    EnableTemplateButtons();
}

void ShredLevelPage::EnableTemplateButtons()
{
    const bool any = cboTemplate->count() > 0;
    cmdEditTemplate->setEnabled(any);
    cmdDeleteTemplate->setEnabled(any);
    cmdExportTemplate->setEnabled(any);
}

void ShredLevelPage::cboTemplate_Click(int index)
{
    if (SuppressTemplateClick)
        return;
    const auto position = static_cast<int16_t>(index + 1);
    engine::TemplateFields fields;
    if (IsReadable(position) && engine::ParseTemplate(TemplateRecords[static_cast<size_t>(position)], fields))
        txtTemplateDesc->setPlainText(Text(fields.description));
    else
        txtTemplateDesc->clear();
}

void ShredLevelPage::cmdNewTemplate_Click()
{
    TemplatesChanged = true;
    int16_t saved = 0;
    {
        frmTemplateWizard wizard(window());
        if (wizard.exec() == QDialog::Accepted)
            saved = wizard.mnTemplateNumber;
    }
    LoadTemplates();
    SelectTemplate(saved);
}

void ShredLevelPage::cmdEditTemplate_Click()
{
    const int16_t position = SelectedPosition();
    if (position < 1)
        return;
    if (!IsReadable(position)) {
        platform::MessageBoxA(tr("This Template Cannot Be Read, So It Cannot Be Edited.  It Can Still Be Deleted Or "
                                 "Exported."),
                              app::ProgramTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    TemplatesChanged = true;
    int16_t saved = 0;
    {
        frmTemplateWizard wizard(window());
        wizard.mnTemplateNumber = position;
        wizard.msTemplateData = TemplateRecords[static_cast<size_t>(position)];
        if (wizard.exec() == QDialog::Accepted)
            saved = wizard.mnTemplateNumber;
    }
    LoadTemplates();
    SelectTemplate(saved);
}

void ShredLevelPage::SelectTemplate(int16_t position)
{
    if (position < 1 || position > cboTemplate->count() || !IsReadable(position))
        return;
    cboTemplate->setCurrentIndex(position - 1);
    cboTemplate_Click(position - 1);
}

void ShredLevelPage::cmdDeleteTemplate_Click()
{
    if (cboTemplate->count() == 0)
        return;
    if (cboTemplate->count() == 1) {
        platform::MessageBoxA(tr("Cannot Remove Last Template."), app::ProgramTitle(),
                              platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    const int16_t k = SelectedPosition();
    if (k < 1)
        return;
    const std::string title = tr("Template: ").toStdString() + cboTemplate->currentText().toUtf8().toStdString();
    if (platform::MessageBoxA(tr("Are you SURE you want to delete this template?"), title,
                              platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION) != platform::IDYES)
        return;

    const int16_t oldDefault = app::SelectedTemplate;
    int16_t d = oldDefault;
    std::vector<bool> readable = TemplateReadable;
    readable.erase(readable.begin() + k);
    if (k == d) {
        if (platform::MessageBoxA(tr("This is your default template.  Are you SURE you want to delete it?"), title,
                                  platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION) != platform::IDYES)
            return;
        SuppressTemplateClick = true;
        cboTemplate->removeItem(k - 1);
        // The first template that can be read becomes the default.
        d = 1;
        for (size_t position = 1; position < readable.size(); ++position) {
            if (readable[position]) {
                d = static_cast<int16_t>(position);
                break;
            }
        }
        cboTemplate->setCurrentIndex(d - 1);
        platform::MessageBoxA(tr("Setting default To Template [") + cboTemplate->currentText() + tr("]."),
                              app::ProgramTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
        SuppressTemplateClick = true;
        cboTemplate->removeItem(k - 1);
        if (d > k)
            --d;
        if (d >= 1)
            cboTemplate->setCurrentIndex(d - 1);
    }

    TemplatesChanged = true;
    std::vector<std::string> remaining;
    RemoveItemFromArray(k, TemplateRecords, remaining);
    app::CopyArray(remaining, TemplateRecords);
    TemplateReadable = readable;
    UpdateTemplatesInRegistry();
    // The default's new number is stored only once the list it counts in is stored, so the two always agree.
    if (!TemplatesChanged) {
        app::SelectedTemplate = d;
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "SelectedTemplate", std::to_string(d), app::REG_SZ);
    } else {
        app::SelectedTemplate = oldDefault;
        TemplatesChanged = false; // the stored list is still the old one, which reloading now shows again
    }
    SuppressTemplateClick = false;
    LoadTemplates();
}

void ShredLevelPage::RemoveItemFromArray(int16_t index, const std::vector<std::string>& source,
                                         std::vector<std::string>& result)
{
    try {
        if (source.size() < 3)
            return; // upper bound below 2
        std::vector<std::string> kept(1);
        int16_t counter = 0;
        for (size_t position = 1; position < source.size(); ++position) {
            if (static_cast<int64_t>(position) == index)
                continue;
            if (counter == std::numeric_limits<int16_t>::max())
                throw platform::RuntimeError(platform::ERR_OVERFLOW, "Overflow");
            ++counter;
            kept.push_back(source[position]);
        }
        result = std::move(kept);
    } catch (...) {
        app::ReportCurrentError("frmOptions", "RemoveItemFromArray");
    }
}

void ShredLevelPage::UpdateTemplatesInRegistry()
{
    if (!TemplatesChanged)
        return;
    try {
        app::CreateNewKey(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey);
        if (!app::RegKeyExist(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey)) {
            platform::MessageBoxA(tr("Couldn't Create User-Defined Templates Registry Entry"), app::ProgramTitle(),
                                  platform::MB_OK | platform::MB_ICONSTOP);
            return;
        }
        const long rc = RewriteStoredTemplates(TemplateRecords);
        if (rc != 0)
            throw TemplateWriteError(rc);
        TemplatesChanged = false;
    } catch (...) {
        app::ReportCurrentError("frmOptions", "UpdateTemplatesInRegistry");
    }
}

void ShredLevelPage::cmdExportTemplate_Click()
{
    const int16_t position = SelectedPosition();
    if (position >= 1 && static_cast<size_t>(position) < TemplateRecords.size())
        ExportTemplate(TemplateRecords[static_cast<size_t>(position)]);
}

bool ShredLevelPage::ExportTemplate(const std::string& record)
{
    std::string path;
    try {
        platform::OPENFILENAMEA ofn =
            TemplateFileDialog(window(), tr("Enter Filename To Export Template To").toStdString(), 0);
        // The dialog suggests the template's name as the file's (a slash, which no name may hold, as a dash).
        engine::TemplateFields fields;
        if (engine::ParseTemplate(record, fields)) {
            std::string name = fields.name.substr(0, kPathBuffer);
            std::replace(name.begin(), name.end(), '/', '-');
            name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
            ofn.lpstrFile.replace(0, name.size(), name);
        }
        if (platform::GetSaveFileNameA(ofn) == 0)
            return true;
        path = app::StripNulls(ofn.lpstrFile);
        if (path.empty())
            return true;

        // Anything of that name counts, hidden or not: it is never replaced without asking.
        struct stat existing = {};
        if (::lstat(path.c_str(), &existing) == 0) {
            if (platform::MessageBoxA(tr("Overwrite Existing File?"), path,
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION) != platform::IDYES)
                return true;
        }

        // Only a regular file is written, and never through a link: the file is emptied only once its open handle
        // shows what it is (a device or a pipe named here is left alone).
        FileHandle file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
        if (file.get() < 0)
            platform::ThrowErrno("open", path);
        struct stat opened = {};
        if (::fstat(file.get(), &opened) != 0)
            platform::ThrowErrno("stat", path);
        if (!S_ISREG(opened.st_mode))
            throw platform::RuntimeError(platform::ERR_PATH_ACCESS,
                                         "Path/File access error: " + path + " is not a regular file");
        if (::ftruncate(file.get(), 0) != 0)
            platform::ThrowErrno("truncate", path);
        const std::string contents = record + "\r\n";
        size_t written = 0;
        while (written < contents.size()) {
            const ssize_t rc = ::write(file.get(), contents.data() + written, contents.size() - written);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc <= 0)
                platform::ThrowErrno("write", path);
            written += static_cast<size_t>(rc);
        }
        if (::fsync(file.get()) != 0)
            platform::ThrowErrno("write", path);
        if (file.Close() != 0)
            platform::ThrowErrno("close", path);
        platform::MessageBoxA(tr("Shredding Template Exported To %1").arg(QString::fromStdString(path)),
                              app::ProgramTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return true;
    } catch (...) {
        app::ReportCurrentError("frmOptions", "ExportTemplate", path);
        return false;
    }
}

void ShredLevelPage::cmdImportTemplate_Click()
{
    TemplatesChanged = true;
    int16_t imported = 0;
    if (!ImportTemplate(&imported))
        return;
    LoadTemplates();
    if (imported == 0)
        return;
    // The template that came in is the one selected, and the user hears that it did.
    SelectTemplate(imported);
    platform::MessageBoxA(tr("Shredding Template \"%1\" Imported.").arg(cboTemplate->itemText(imported - 1)),
                          app::ProgramTitle(), platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool ShredLevelPage::ImportTemplate(int16_t* imported)
{
    std::string path;
    if (imported != nullptr)
        *imported = 0;
    try {
        platform::OPENFILENAMEA ofn =
            TemplateFileDialog(window(), tr("Select Template To Import").toStdString(), platform::OFN_FILEMUSTEXIST);
        if (platform::GetOpenFileNameA(ofn) == 0)
            return true;
        path = app::StripNulls(ofn.lpstrFile);
        if (path.empty())
            return true;

        // A pipe or a device would block the read or never end, so only a regular file of a sensible size is read.
        FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0)
            platform::ThrowErrno("open", path);
        struct stat opened = {};
        if (::fstat(file.get(), &opened) != 0)
            platform::ThrowErrno("stat", path);
        if (!S_ISREG(opened.st_mode) || opened.st_size > kLargestTemplateFile) {
            ShowInvalidTemplate();
            return false;
        }
        std::string contents;
        char buffer[65536];
        for (;;) {
            const ssize_t rc = ::read(file.get(), buffer, sizeof buffer);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc < 0)
                platform::ThrowErrno("read", path);
            if (rc == 0)
                break;
            contents.append(buffer, static_cast<size_t>(rc));
            if (contents.size() > static_cast<size_t>(kLargestTemplateFile)) {
                ShowInvalidTemplate(); // it grew while being read
                return false;
            }
        }

        // The record is taken by its own length fields, so line breaks inside its description are part of it;
        // whatever follows it is not looked at.
        const size_t length = TemplateRecordLength(contents);
        engine::TemplateFields fields;
        if (length == 0 || !engine::ParseTemplate(contents.substr(0, length), fields)) {
            ShowInvalidTemplate();
            return false;
        }
        const int16_t position = AppendStoredTemplate(contents.substr(0, length));
        if (imported != nullptr)
            *imported = position;
        return true;
    } catch (...) {
        app::ReportCurrentError("frmOptions", "ImportTemplate", path);
        return false;
    }
}

} // namespace options
