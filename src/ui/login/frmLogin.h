// The login window: asks for the start-up password before the main window opens. Three wrong entries or Cancel
// close it with mbSuccess false, and the caller then ends the program.
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace login {

class frmLogin final : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget* parent = nullptr);

    std::string msPassword;     // the stored password verifier to compare with; set before the window is shown
    bool mbSuccess = false;     // true once the right password was entered
    int16_t FailedAttempts = 0; // wrong entries so far

    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtPassword_GotFocus();
};

} // namespace login
