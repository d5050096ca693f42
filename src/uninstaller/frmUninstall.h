// The uninstaller's one window: a notice shown, without waiting for the user, while the uninstall runs. It has no
// commands and no close button.
#pragma once

#include <QLabel>
#include <QWidget>

namespace uninstaller {

class frmUninstall final : public QWidget
{
public:
    frmUninstall();

    QLabel* lblMessage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace uninstaller
