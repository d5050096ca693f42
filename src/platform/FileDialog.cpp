#include "FileDialog.h"

#include "Files.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStringList>

namespace platform {

namespace {

OpenFileChooser& Chooser()
{
    static OpenFileChooser chooser;
    return chooser;
}

QString FilterText(const std::string& filter)
{
    // "All Files (*.*)\0*.*\0" becomes Qt's "All Files (*)": "*.*" means every file, dotted or not.
    QStringList filters;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t end = filter.find('\0', start);
        const std::string description = filter.substr(start, end - start);
        if (description.empty())
            break;
        filters << QString::fromStdString(description).replace(QStringLiteral("*.*"), QStringLiteral("*"));
        if (end == std::string::npos)
            break;
        const size_t patternEnd = filter.find('\0', end + 1);
        start = patternEnd == std::string::npos ? filter.size() : patternEnd + 1;
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::vector<std::string>> ShowDialog(const OPENFILENAMEA& ofn, bool save)
{
    QFileDialog::Options options;
    if ((ofn.Flags & OFN_NODEREFERENCELINKS) != 0)
        options |= QFileDialog::DontResolveSymlinks;
    QString folder = QString::fromStdString(ofn.lpstrInitialDir);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString title = QString::fromStdString(ofn.lpstrTitle);
    const QString filter = FilterText(ofn.lpstrFilter);
    QStringList chosen;
    if (save) {
        QFileDialog dialog(ofn.hwndOwner, title, folder, filter);
        dialog.setOptions(options | QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const std::string suggested = ofn.lpstrFile.substr(0, ofn.lpstrFile.find('\0'));
        if (!suggested.empty())
            dialog.selectFile(QString::fromStdString(suggested));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen << dialog.selectedFiles().constFirst();
    } else if ((ofn.Flags & OFN_ALLOWMULTISELECT) != 0) {
        chosen = QFileDialog::getOpenFileNames(ofn.hwndOwner, title, folder, filter, nullptr, options);
    } else if ((ofn.Flags & OFN_FILEMUSTEXIST) != 0) {
        const QString one = QFileDialog::getOpenFileName(ofn.hwndOwner, title, folder, filter, nullptr, options);
        if (!one.isEmpty())
            chosen << one;
    } else {
        // A name that does not exist yet may be typed in; whether an existing file may be replaced is the
        // caller's question, so the dialog asks none of its own.
        QFileDialog dialog(ofn.hwndOwner, title, folder, filter);
        dialog.setOptions(options | QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen << dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : chosen)
        paths.push_back(path.toStdString());
    return paths;
}

} // namespace

int FillOpenFileNameBuffer(OPENFILENAMEA& ofn, const std::vector<std::string>& chosenPaths)
{
    if (chosenPaths.empty())
        return 0;
    std::string contents;
    if (chosenPaths.size() == 1) {
        contents = chosenPaths[0];
        contents.push_back('\0');
    } else {
        contents = ParentFolder(chosenPaths[0]);
        contents.push_back('\0');
        for (const std::string& path : chosenPaths) {
            contents += path.substr(path.find_last_of('/') + 1);
            contents.push_back('\0');
        }
        contents.push_back('\0');
    }
    std::string& buffer = ofn.lpstrFile;
    buffer.assign(ofn.nMaxFile + 1, '\0');
    if (contents.size() > ofn.nMaxFile) {
        // Two bytes hold the size; a larger one reads as the largest they hold, never as 0 (which is Cancel).
        const size_t needed = std::min<size_t>(contents.size(), 0xFFFF);
        buffer[0] = static_cast<char>(needed & 0xFF);
        if (buffer.size() > 1)
            buffer[1] = static_cast<char>((needed >> 8) & 0xFF);
        return 0;
    }
    buffer.replace(0, contents.size(), contents);
    if (ofn.nMaxFileTitle > 0) {
        const std::string& first = chosenPaths[0];
        const std::string title = first.substr(first.find_last_of('/') + 1).substr(0, ofn.nMaxFileTitle);
        ofn.lpstrFileTitle.assign(ofn.nMaxFileTitle + 1, '\0');
        ofn.lpstrFileTitle.replace(0, title.size(), title);
    }
    return 1;
}

namespace {

// The chosen names into the caller's buffer; 0 when the dialog (or the test's chooser) chose nothing.
int ChooseInto(OPENFILENAMEA& ofn, bool save)
{
    const std::optional<std::vector<std::string>> chosen = Chooser() ? Chooser()(ofn) : ShowDialog(ofn, save);
    if (!chosen || chosen->empty())
        return 0;
    return FillOpenFileNameBuffer(ofn, *chosen);
}

} // namespace

int GetOpenFileNameA(OPENFILENAMEA& ofn)
{
    return ChooseInto(ofn, false);
}

int GetSaveFileNameA(OPENFILENAMEA& ofn)
{
    return ChooseInto(ofn, true);
}

void KeepNoFileDialogHistory()
{
    // The dialogs save their state in the user scope of Qt's own settings when they close. A folder that can never
    // be made ("/dev/null" is no folder) takes those writes, and they fail without a word.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void SetOpenFileChooser(OpenFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

} // namespace platform
