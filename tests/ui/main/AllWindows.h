// Every window of both programs, built for one test or one picture: the main window, the options with their tabs,
// the wizard's steps, drive selection for one and for several drives, login, the message window, About, the
// countdown with its note and without, the free-space progress and the uninstaller's window. Header only: for window
// tests.
#pragma once

#include "ui/login/frmLogin.h"
#include "ui/main/frmFreeShred.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmShutdown.h"
#include "ui/messages/frmAbout.h"
#include "ui/messages/frmMessage.h"
#include "ui/options/frmOptions.h"
#include "ui/options/frmSelectDrive.h"
#include "ui/options/frmTemplateWizard.h"
#include "uninstaller/frmUninstall.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace windowcatalogue {

// One window and the ways it shows its controls: each view is one tab or step, with the controls around it.
struct Window
{
    std::unique_ptr<QWidget> widget;
    std::vector<std::pair<QString, std::function<void()>>> views;
};

using Builder = std::function<Window()>;

inline Window Plain(QWidget* widget)
{
    Window window{std::unique_ptr<QWidget>(widget), {}};
    window.views.emplace_back(QString(), [] {});
    return window;
}

inline std::map<QString, Builder> Windows()
{
    std::map<QString, Builder> windows;
    windows[QStringLiteral("main window")] = [] {
        auto* main = new mainwindow::frmMain;
        main->Form_Load();
        return Plain(main);
    };
    windows[QStringLiteral("options")] = [] {
        auto* options = new options::frmOptions;
        Window window{std::unique_ptr<QWidget>(options), {}};
        for (int tab = 0; tab < options->tabOptions->count(); ++tab)
            window.views.emplace_back(options->tabOptions->tabText(tab),
                                      [options, tab] { options->tabOptions->setCurrentIndex(tab); });
        return window;
    };
    windows[QStringLiteral("template wizard")] = [] {
        auto* wizard = new options::frmTemplateWizard;
        Window window{std::unique_ptr<QWidget>(wizard), {}};
        for (int16_t step = 1; step <= 5; ++step)
            window.views.emplace_back(QStringLiteral("step %1").arg(step), [wizard, step] {
                wizard->PassCount = 1;
                wizard->PassCodes.assign(2, "0000");
                wizard->ShowStep(step, 1);
            });
        return window;
    };
    windows[QStringLiteral("drive selection, one drive")] = [] { return Plain(new options::frmSelectDrive); };
    windows[QStringLiteral("drive selection, several drives")] = [] {
        auto* drives = new options::frmSelectDrive;
        drives->mbMultiSelect = true;
        return Plain(drives);
    };
    windows[QStringLiteral("login")] = [] { return Plain(new login::frmLogin); };
    windows[QStringLiteral("message window")] = [] {
        auto* message = new messages::frmMessage;
        message->msMessage = "A notice.";
        message->mnWarning = 1;
        message->mbShowCheckBox = true;
        return Plain(message);
    };
    windows[QStringLiteral("About")] = [] { return Plain(new messages::frmAbout); };
    windows[QStringLiteral("countdown")] = [] {
        // Without the note on privileges and with it, as the system shows it or not.
        auto* countdown = new mainwindow::frmShutdown;
        Window window{std::unique_ptr<QWidget>(countdown), {}};
        for (const bool note : {false, true})
            window.views.emplace_back(note ? QStringLiteral("privilege note") : QString(), [countdown, note] {
                countdown->lblNT->setVisible(note);
                countdown->opt[note ? 2 : 0]->setChecked(true);
            });
        return window;
    };
    windows[QStringLiteral("free-space progress")] = [] {
        auto* progress = new mainwindow::frmFreeShred;
        progress->psDrive = "c";
        return Plain(progress);
    };
    windows[QStringLiteral("uninstaller")] = [] { return Plain(new uninstaller::frmUninstall); };
    return windows;
}

} // namespace windowcatalogue
