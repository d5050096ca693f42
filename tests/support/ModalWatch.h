// Watching for the modal windows a test's steps open, so that a step waiting for the user cannot hang the test: the
// window is handed to the test, and closed if it is still open afterwards. Header only: for tests with windows.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// Hands every modal window that opens while the object lives to `handler`, except those `ignore` names, then closes
// it if it is still open.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget*)> handler, std::function<bool(QWidget*)> ignore = {})
        : mHandler(std::move(handler)), mIgnore(std::move(ignore))
    {
        mTimer.setInterval(20);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == mLast || (mIgnore && mIgnore(modal)))
                return;
            mLast = modal;
            mHandler(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible())
                dialog->reject();
        });
        mTimer.start();
    }

private:
    std::function<void(QWidget*)> mHandler;
    std::function<bool(QWidget*)> mIgnore;
    QTimer mTimer;
    QWidget* mLast = nullptr;
};

// Runs `steps` on the next modal dialog of this kind that opens; one the steps leave open is rejected. The watch goes
// with its owner (when one is given) or once it has run.
template <typename Dialog>
void OnNextModal(QObject* owner, const std::function<void(Dialog*)>& steps)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        steps(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

} // namespace testsupport
