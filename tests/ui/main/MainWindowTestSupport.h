// What the main window's tests read back: the rows' texts and statuses, and the texts of the boxes shown.
#pragma once

#include "platform/MessageBox.h"
#include "ui/main/frmMain.h"

#include <QStringList>

namespace mainwindowtest {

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
