// The help window of the program's own, for the help pages when no browser takes them: the page with its links,
// Back and Forward. One window serves every page; a link to the web goes to the browser as the web commands do.
#pragma once

#include <string>

#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace messages {

class frmHelp final : public QWidget
{
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);

    // Shows the page at `path` (a full local path), the window raised.
    void ShowPage(const std::string& path);

    QTextBrowser* txtPage = nullptr;
    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;

private:
    void txtPage_AnchorClicked(const QUrl& link);
};

// Makes help pages that no browser takes open in the one help window (created when first needed). Call once the
// QApplication exists.
void InstallHelpWindow();

// The help window while one is open; null otherwise.
frmHelp* OpenHelpWindow();

} // namespace messages
