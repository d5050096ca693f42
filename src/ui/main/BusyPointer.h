// The busy mouse pointer while the main window works, put back when the work ends whichever way it ends.
#pragma once

#include <QApplication>

namespace mainwindow {

class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { Restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // The normal pointer again, before the work ends (for a message shown on the way out).
    void Restore()
    {
        if (mBusy)
            QApplication::restoreOverrideCursor();
        mBusy = false;
    }

private:
    bool mBusy = true;
};

} // namespace mainwindow
