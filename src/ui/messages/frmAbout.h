// The About box: the product logo, the version line, the maker's and the product's web addresses as links, the
// maker's contact block and legal notice.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QPixmap>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace messages {

// A web address drawn as a link (blue, underlined, a hand pointer) that reports a click with the left button, or
// Enter or Space while it has the focus.
class WebLink final : public QLabel
{
    Q_OBJECT

public:
    explicit WebLink(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class frmAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* owner = nullptr);

    // The program's version, shown when the box opens; the build's own unless a caller sets others first.
    int16_t mnMajor = 0;
    int16_t mnMinor = 0;

    QLabel* pic = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompanySite = nullptr; // "Our Home Page:"
    QLabel* lblProductSite = nullptr; // "Tarnwick Home:"
    std::array<WebLink*, 2> lblWeb{}; // 0 the maker's site, 1 the product's
    QPlainTextEdit* txtContact = nullptr;
    QFrame* linSeparator = nullptr;
    QLabel* lblLegal = nullptr;
    QPushButton* cmdOK = nullptr;

    // "Version " + major + "." + minor + " " + edition label + " ".
    static std::string VersionLine(int major, int minor, const std::string& edition);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void lblWeb_Click(size_t index);

    bool mLoaded = false;
};

// The product logo (a picture 2580 x 525 twips in the main window) drawn at the given size, for the main window's
// logo picture and for the About box when its owner has none.
QPixmap RenderProductLogo(const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace messages
