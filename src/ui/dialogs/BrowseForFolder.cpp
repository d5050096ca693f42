/*
 * Asks for an existing folder in a modal Qt dialog that starts at the home directory.
 */
#include "BrowseForFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace dialogs {

std::string BrowseForFolder(QWidget* owner, const std::string& prompt)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, QString::fromLocal8Bit(prompt.c_str()),
                                                             QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::string();
    // Encoded as Qt encodes file names, so the bytes can go straight to file calls.
    return QFile::encodeName(folder).toStdString();
}

} // namespace dialogs
