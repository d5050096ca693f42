// Watching for the modal windows a test's steps open, so that a step waiting for the user cannot hang the test: the
// window is handed to the test, and closed if it is still open afterwards. Header only: for tests with windows.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QObject>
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

// What became of the modal dialog WithNextModal waited for.
struct ModalRun
{
    bool shown = false;         // it opened, and the steps ran in it
    bool closedBySteps = false; // the steps closed it themselves
};

// Runs `open`, and `steps` inside the next modal dialog of this kind that shows while it runs; a dialog the steps
// leave open is closed with `close` (rejected when none is given), so that a fault cannot hang the test.
template <typename Dialog>
ModalRun WithNextModal(const std::function<void()>& open, const std::function<void(Dialog&)>& steps,
                       const std::function<void(Dialog&)>& close = {})
{
    ModalRun run;
    QObject context; // the pending polls go with it
    std::function<void()> poll;
    poll = [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(10, &context, poll);
            return;
        }
        run.shown = true;
        steps(*dialog);
        run.closedBySteps = !dialog->isVisible();
        if (run.closedBySteps)
            return;
        if (close)
            close(*dialog);
        else
            dialog->reject();
    };
    QTimer::singleShot(0, &context, poll);
    open();
    return run;
}

} // namespace testsupport
