// What the main window's tests share: fresh settings with a one-pass default template, the window loaded as start-up
// leaves it, and reading back the rows' texts and statuses and the texts of the boxes shown. Header only: for the
// tests of the main window.
#pragma once

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "platform/MessageBox.h"
#include "ui/main/frmMain.h"

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace mainwindowtest {

// A template of one zero pass that cuts the file, stored as template 9.
inline const std::string kOnePassRecord = "008One Pass000001000000001.0";

// The settings as a run in a test wants them, in the hive of the environment now in force: the registry layout,
// every value loaded, template 9 the default, no question before a run, the summary as given, no automatic
// shredding, not a first run, no command line, no boxes recorded. False when the settings could not be made.
inline bool PrepareSettings(int16_t showFinishedPrompt)
{
    if (!app::CreateRegKeys() || !app::LoadGlobalsFromRegistry())
        return false;
    app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kUserTemplatesKey, "9", kOnePassRecord, app::REG_SZ);
    app::SelectedTemplate = 9;
    app::ShowDeletePrompt = 0;
    app::ShowFinishedPrompt = showFinishedPrompt;
    app::AutoShred = 0;
    app::FirstRun = false;
    mainwindow::CommandLineArguments.clear();
    platform::MessageBoxClearHistory();
    return true;
}

// A main window loaded as start-up leaves it, in the environment and with the settings now in force; shown when
// `shown`.
inline std::unique_ptr<mainwindow::frmMain> LoadedWindow(bool shown = true)
{
    auto window = std::make_unique<mainwindow::frmMain>();
    window->Form_Load();
    if (shown)
        window->show();
    return window;
}

// Runs a command as a click on it does, to its end: the window starts its commands from the event loop, once the
// click has returned.
inline void Trigger(QAction* command)
{
    command->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

inline QStringList Texts(const mainwindow::frmMain& window)
{
    QStringList texts;
    for (int i = 0; i < window.RowCount(); ++i)
        texts << QString::fromStdString(window.Row(i).text);
    return texts;
}

inline QStringList Statuses(const mainwindow::frmMain& window)
{
    QStringList statuses;
    for (int i = 0; i < window.RowCount(); ++i)
        statuses << window.Row(i).status;
    return statuses;
}

inline QStringList BoxTexts()
{
    QStringList texts;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxHistory())
        texts << QString::fromStdString(box.text);
    return texts;
}

} // namespace mainwindowtest
