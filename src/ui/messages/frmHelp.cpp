#include "frmHelp.h"

#include "HelpPageAccessible.h"
#include "app/WebBrowser.h"
#include "platform/QtPlatform.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace messages {

namespace {

QPointer<frmHelp>& Window()
{
    static QPointer<frmHelp> window;
    return window;
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    platform::AnnounceAsWindow(this, QAccessible::Window);
    setWindowTitle(tr("Tarnwick Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The help goes with the program: left open, it does not keep the program running once its windows close.
    setAttribute(Qt::WA_QuitOnClose, false);

    cmdBack = new QToolButton(this);
    cmdBack->setText(tr("&Back"));
    cmdBack->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    cmdBack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdBack->setEnabled(false);
    cmdForward = new QToolButton(this);
    cmdForward->setText(tr("&Forward"));
    cmdForward->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    cmdForward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdForward->setEnabled(false);

    txtPage = new QTextBrowser(this);
    MarkHelpPage(txtPage);
    // Named by the page's title, as a screen reader reads the page out.
    connect(txtPage, &QTextBrowser::sourceChanged, this,
            [this] { txtPage->setAccessibleName(txtPage->documentTitle()); });
    // Pages of the help folder open here; any other link is the browser's.
    txtPage->setOpenLinks(false);
    connect(txtPage, &QTextBrowser::anchorClicked, this, &frmHelp::txtPage_AnchorClicked);
    connect(txtPage, &QTextBrowser::backwardAvailable, cmdBack, &QToolButton::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, cmdForward, &QToolButton::setEnabled);
    connect(cmdBack, &QToolButton::clicked, txtPage, &QTextBrowser::backward);
    connect(cmdForward, &QToolButton::clicked, txtPage, &QTextBrowser::forward);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(txtPage);
    resize(640, 560);

    // Escape closes the help, as it closes every dialog of the program.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void frmHelp::ShowPage(const std::string& path)
{
    txtPage->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
    show();
    raise();
    activateWindow();
}

void frmHelp::txtPage_AnchorClicked(const QUrl& link)
{
    const QUrl target = txtPage->source().resolved(link);
    if (target.isLocalFile()) {
        txtPage->setSource(target);
        return;
    }
    app::LoadWebBrowser(this, target.toString().toStdString());
}

void InstallHelpWindow()
{
    app::SetLocalPageViewer([](const std::string& path) {
        if (Window() == nullptr)
            Window() = new frmHelp;
        Window()->ShowPage(path);
        return true;
    });
}

frmHelp* OpenHelpWindow()
{
    return Window();
}

} // namespace messages
