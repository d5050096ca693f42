// The message window: an informational text with an optional "Don't Show This Message Again" box. For the five
// messages the user may switch off (numbers 1 to 6), closing the window with the box ticked stores "ShowMsg" + number
// as "0" and clears the in-memory flag, so that the caller shows it no more.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace messages {

class frmMessage final : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessage(QWidget* owner = nullptr);

    // Set by the caller before the window is shown.
    std::string msMessage;       // UTF-8; lines broken by carriage return and line feed
    int16_t mnWarning = 0;       // which suppressible message this is, 1 to 6; any other value is none
    bool mbShowCheckBox = false; // whether "Don't Show This Message Again" is offered

    QLabel* picIcon = nullptr;
    QLabel* lblMessage = nullptr;
    QCheckBox* chkDontShow = nullptr;
    QPushButton* cmdClose = nullptr;

    // Every way of closing (Close, Esc, the close box) ends here.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // Esc closes, F1 opens the help on warnings; true when the key was one of them.
    bool Form_KeyDown(int key);

    bool mLoaded = false;
};

// Shows message `number` modally with the box offered, unless the user switched it off (its flag is 0). Message 2,
// and any number outside 1 to 6, is always shown and offers no box. Message 6 is the notice that overwriting may not
// reach everything on the drive of a file to be shredded. Returns when the window has closed.
void ShowSuppressibleMessage(QWidget* owner, int16_t number, const std::string& text);

} // namespace messages
