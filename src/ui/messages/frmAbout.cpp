#include "frmAbout.h"

#include "WebNotice.h"
#include "app/SiteAddresses.h"
#include "platform/QtPlatform.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#ifndef TARNWICK_VERSION_MAJOR
#error "TARNWICK_VERSION_MAJOR and TARNWICK_VERSION_MINOR come from the build"
#endif

namespace messages {

namespace {

QString FromUtf8(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

// The owner window's logo picture, when it has one.
QPixmap OwnerLogo(const QWidget* owner)
{
    if (owner == nullptr)
        return {};
    const auto* picLogo = owner->window()->findChild<QLabel*>(QStringLiteral("picLogo"));
    return picLogo != nullptr ? picLogo->pixmap() : QPixmap();
}

} // namespace

WebLink::WebLink(QWidget* parent) : QLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    setFocusPolicy(Qt::TabFocus);
}

void WebLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void WebLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

QPixmap RenderProductLogo(const QSize& size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/messages/logo.svg"));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

std::string frmAbout::VersionLine(int major, int minor, const std::string& edition)
{
    return tr("Version ").toStdString() + std::to_string(major) + "." + std::to_string(minor) + " " + edition + " ";
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      mnMajor(TARNWICK_VERSION_MAJOR), mnMinor(TARNWICK_VERSION_MINOR)
{
    setModal(true);
    setFixedSize(platform::TwipsToSize(6150, 5430, this));

    pic = new QLabel(this);
    pic->setAlignment(Qt::AlignCenter);
    pic->setFixedHeight(platform::TwipsToPixels(525, this));
    pic->setAccessibleName(tr("Tarnwick Logo"));

    lblVersion = new QLabel(this);
    lblVersion->setAlignment(Qt::AlignCenter);

    lblCompanySite = new QLabel(tr("Our Home Page:"), this);
    lblProductSite = new QLabel(tr("Tarnwick Home:"), this);
    for (size_t index = 0; index < lblWeb.size(); ++index) {
        lblWeb[index] = new WebLink(this);
        lblWeb[index]->setObjectName(QStringLiteral("lblWeb%1").arg(index));
        connect(lblWeb[index], &WebLink::clicked, this, [this, index] { lblWeb_Click(index); });
    }
    lblWeb[0]->setText(QString::fromStdString(app::CompanySiteAddress));
    lblWeb[1]->setText(QString::fromStdString(app::ProductSiteAddress));

    txtContact = new QPlainTextEdit(this);
    txtContact->setReadOnly(true);
    txtContact->setAccessibleName(tr("Contact"));
    txtContact->setFrameShape(QFrame::NoFrame);
    txtContact->setTabStopDistance(platform::TwipsToPixels(1080, this));
    txtContact->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtContact->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette buttonFace = txtContact->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    txtContact->setPalette(buttonFace);
    txtContact->setFixedHeight(platform::TwipsToPixels(1200, this));

    // An etched line: a sunken horizontal frame draws the grey line with the white one under it.
    linSeparator = new QFrame(this);
    linSeparator->setFrameShape(QFrame::HLine);
    linSeparator->setFrameShadow(QFrame::Sunken);

    lblLegal = new QLabel(this);
    lblLegal->setTextFormat(Qt::PlainText);
    lblLegal->setWordWrap(true);
    lblLegal->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pic);
    layout->addWidget(lblVersion);
    auto* sites = new QGridLayout;
    sites->addWidget(lblCompanySite, 0, 0);
    sites->addWidget(lblWeb[0], 0, 1);
    sites->addWidget(lblProductSite, 1, 0);
    sites->addWidget(lblWeb[1], 1, 1);
    sites->setColumnStretch(1, 1);
    layout->addLayout(sites);
    layout->addWidget(txtContact);
    layout->addWidget(linSeparator);
    layout->addWidget(lblLegal, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void frmAbout::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    platform::CentreWithoutOwner(this);
}

void frmAbout::Form_Load()
{
    // Each step on its own: one that fails leaves the others to run.
    try {
        QPixmap logo = OwnerLogo(parentWidget());
        if (logo.isNull())
            logo = RenderProductLogo(platform::TwipsToSize(2580, 525, this), devicePixelRatioF());
        pic->setPixmap(logo);
    } catch (...) {
    }
    for (WebLink* link : lblWeb)
        link->setCursor(Qt::PointingHandCursor);
    setWindowTitle(tr("About"));
    try {
        lblVersion->setText(QString::fromStdString(VersionLine(mnMajor, mnMinor, app::EditionLabel)));
    } catch (...) {
    }
    try {
        txtContact->setPlainText(FromUtf8(app::CompanyContactBlock));
        lblLegal->setText(QString::fromStdString(app::CompanyLegalNotice));
    } catch (...) {
    }
}

void frmAbout::lblWeb_Click(size_t index)
{
    try {
        OpenWebPage(this, index == 0 ? app::CompanySiteAddress : app::ProductSiteAddress);
    } catch (...) {
    }
}

} // namespace messages
