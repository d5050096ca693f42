// The countdown window after the logoff shredding: the user picks shutting down, restarting or logging off, and
// the choice is taken ten seconds after the window opened, or at once with "Do It Now". Cancelling, and closing
// the window any other way, records no choice: closing a window never ends the session.
#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace mainwindow {

class frmShutdown final : public QDialog
{
    Q_OBJECT

public:
    explicit frmShutdown(QWidget* owner = nullptr);

    // Read by the caller after the window closed.
    bool mbCancel = false;      // true unless a choice was committed
    int16_t mnShutDownType = 0; // 0 shut down, 1 restart, 2 log off

    std::array<QLabel*, 2> lbl = {};
    QLabel* lblNT = nullptr;
    std::array<QRadioButton*, 3> opt = {};
    QLabel* lblSeconds = nullptr;
    std::array<QPushButton*, 2> cmd = {}; // "Do It Now", "&Cancel " (the default button: Enter cancels)
    QTimer* Timer1 = nullptr;

    // Every way of closing ends here: only CommitChoice closes with a choice, anything else is a cancel.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void GrowForWrappedLines();
    void Form_Load();
    void Timer1_Timer();
    void cmd_Click(int index);
    // Takes the selected option as the type and closes the window.
    void CommitChoice();

    int16_t CountdownTicks = 0; // seconds since this window opened
    bool mLoaded = false;
};

} // namespace mainwindow
