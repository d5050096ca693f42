#include "frmShutdown.h"

#include "app/Settings.h"
#include "platform/QtPlatform.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace mainwindow {

namespace {

// The seconds the user has to change the choice or cancel.
constexpr int kCountdownSeconds = 10;
constexpr int kTickMs = 1000;

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

frmShutdown::frmShutdown(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    using platform::TwipsToPixels;
    const auto place = [this](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(width, this),
                             TwipsToPixels(height, this));
    };
    setWindowTitle(tr("Tarnwick Closing Windows"));
    setModal(true);
    // 4770 x 3255 with the border and the caption.
    setFixedSize(platform::TwipsToSize(4680, 2850, this));

    lbl[0] = BoldLabel(tr("Tarnwick will now close Windows via the selected option below:"), this);
    lbl[0]->setWordWrap(true);
    place(lbl[0], 120, 105, 4440, 480);
    lblNT = new QLabel(tr("(NT users must have the appropriate privilege)"), this);
    lblNT->setWordWrap(true);
    place(lblNT, 120, 645, 4440, 255);

    const QString captions[] = {tr("&Shut down the computer"), tr("&Restart the computer"), tr("&Logoff As User")};
    for (size_t i = 0; i < opt.size(); ++i) {
        opt[i] = new QRadioButton(captions[i], this);
        place(opt[i], 600, 960 + static_cast<int>(i) * 285, 3600, 285);
        // At least as high as the button with its indicator needs, where the font or the style asks for more.
        opt[i]->resize(opt[i]->width(), std::max(opt[i]->height(), opt[i]->minimumSizeHint().height()));
    }

    lbl[1] = BoldLabel(tr("Seconds Remaining:"), this);
    place(lbl[1], 600, 1860, 2160, 285);
    lblSeconds = BoldLabel(QString::number(kCountdownSeconds), this);
    lblSeconds->setAlignment(Qt::AlignCenter);
    lblSeconds->setAccessibleDescription(tr("Seconds Remaining:"));
    place(lblSeconds, 2760, 1860, 600, 285);
    // A longer caption (a translation, a larger font) widens its label and moves the seconds along.
    lbl[1]->resize(std::max(lbl[1]->width(), lbl[1]->minimumSizeHint().width()), lbl[1]->height());
    lblSeconds->move(std::max(lblSeconds->x(), lbl[1]->geometry().right() + 1), lblSeconds->y());

    cmd[0] = new QPushButton(tr("&Do It Now"), this);
    cmd[0]->setAccessibleDescription(tr("Ends the session as selected without waiting"));
    cmd[1] = new QPushButton(tr("&Cancel "), this);
    place(cmd[0], 600, 2310, 1575, 390);
    place(cmd[1], 2505, 2310, 1575, 390);
    // Enter cancels: a session ends only by a choice the user makes, "Do It Now" or the countdown's end.
    cmd[1]->setDefault(true);
    GrowForWrappedLines();
    for (int index = 0; index < 2; ++index)
        connect(cmd[static_cast<size_t>(index)], &QPushButton::clicked, this, [this, index] { cmd_Click(index); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &frmShutdown::Timer1_Timer);
}

void frmShutdown::GrowForWrappedLines()
{
    // A caption that needs more lines than its place (a translation, a larger font) makes its label higher; the
    // controls below it move down, and the window grows by as much.
    int grown = 0;
    const auto below = [this](int top, int by) {
        for (QObject* child : children()) {
            if (auto* control = qobject_cast<QWidget*>(child); control != nullptr && control->y() >= top)
                control->move(control->x(), control->y() + by);
        }
    };
    for (QLabel* label : {lbl[0], lblNT}) {
        const int more = label->heightForWidth(label->width()) - label->height();
        if (more <= 0)
            continue;
        below(label->geometry().bottom() + 1, more);
        label->resize(label->width(), label->height() + more);
        grown += more;
    }
    setFixedSize(width(), height() + grown);
}

void frmShutdown::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    // In the middle of the screen, whatever the owner.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmShutdown::Form_Load()
{
    opt[app::IsWindowsNT ? 2 : 0]->setChecked(true);
    // The keyboard starts on the selected choice: an arrow key moves to another.
    opt[app::IsWindowsNT ? 2 : 0]->setFocus();
    lblNT->setVisible(app::IsWindowsNT);
    CountdownTicks = 0;
    lblSeconds->setText(QString::number(kCountdownSeconds));
    Timer1->start();
}

void frmShutdown::Timer1_Timer()
{
    ++CountdownTicks;
    lblSeconds->setText(QString::number(kCountdownSeconds - CountdownTicks));
    if (lblSeconds->text() == QLatin1String("0")) {
        Timer1->stop();
        CommitChoice();
    }
}

void frmShutdown::cmd_Click(int index)
{
    if (index == 0) {
        CommitChoice();
    } else {
        Timer1->stop();
        mbCancel = true;
        done(QDialog::Rejected);
    }
}

void frmShutdown::CommitChoice()
{
    if (opt[0]->isChecked())
        mnShutDownType = 0;
    else if (opt[1]->isChecked())
        mnShutDownType = 1;
    else if (opt[2]->isChecked())
        mnShutDownType = 2;
    done(QDialog::Accepted);
}

void frmShutdown::done(int result)
{
    Timer1->stop();
    if (result != QDialog::Accepted)
        mbCancel = true;
    QDialog::done(result);
}

} // namespace mainwindow
