// The progress window of free-space shredding: the drive, the bytes shredded and the bytes still free, and a
// Cancel button that the run looks at between temporary files. Whatever window owns the run is disabled meanwhile.
#pragma once

#include "engine/FreeSpace.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mainwindow {

class frmFreeShred final : public QWidget, public engine::FreeSpaceProgress
{
    Q_OBJECT

public:
    // `owner` (may be null) is the window disabled for the run; the progress window stands over it without being
    // its child, so the owner going away never takes a running progress with it.
    explicit frmFreeShred(QWidget* owner = nullptr);

    std::string psDrive; // the drive letter, set before the window is shown
    bool mbCancel = false;

    // A count as the labels show it: whole bytes grouped by threes with the locale's group separator, 0 as nothing.
    static QString FormatBytes(double bytes);

    void Begin() override;
    void ShowBytesShredded(double bytes) override;
    void ShowBytesRemaining(uint64_t bytes) override;
    bool CancelRequested() override;
    void BeginTrim() override;
    void ShowTrimOutcome(const platform::TrimOutcome& outcome) override;
    void ShowOutcome(const engine::FreeSpaceOutcome& outcome) override;
    void End() override;

    // How the run ended, once it has (ShowOutcome).
    engine::FreeSpaceOutcome mOutcome;

    QLabel* lblDrive = nullptr;
    QLabel* lblBytesShredded = nullptr;
    QLabel* lblBytesRemaining = nullptr;
    QLabel* lblTimeLeft = nullptr; // the estimate from the pace so far
    QLabel* lblTrim = nullptr;     // shown once the run trims the free space
    QPushButton* cmdCancel = nullptr;

protected:
    // There is no close button; the window goes only when the run ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void cmdCancel_Click();
    void CentreOverOwner();
    void ShowTimeLeft();

    QPointer<QWidget> mOwner;
    bool mOwnerWasEnabled = true;
    bool mClosing = false;
    double mShredded = 0;
    uint64_t mRemaining = 0;
    std::chrono::steady_clock::time_point mStart;
};

// Shreds the free space of `drive` as engine::ShredFreeSpace does, with this window showing the progress and
// `owner` (may be null) disabled for the run. A record that is not a well-formed template record fails at once
// (FREE_SPACE_FAILED), before the window opens or anything is written. With `reason`, a run that failed or did not
// fill the drive puts there why, with how far its filling got, in the user's words (empty for one that shredded the
// free space or was cancelled).
int16_t ShredFreeSpace(const std::string& drive, const std::string& record, const std::string& bufferSize,
                       QWidget* owner, bool trim = false, QString* reason = nullptr);

} // namespace mainwindow
