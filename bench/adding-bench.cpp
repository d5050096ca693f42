// Adding a folder tree to the shred list of the real main window (shown, offscreen), as a drop or the folder picker
// adds it: the folder's row and a row for everything beneath it, until the rows stand sorted in the list. Prints the
// time it took, the longest stretch without a yield and without a repaint of the list, and the memory each row
// costs. Works only on a hive given by TARNWICK_REGISTRY, never on the user's own.
#include "app/Settings.h"
#include "platform/QtPlatform.h"
#include "platform/Yield.h"
#include "ui/main/frmMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QTableView>

namespace {

using Clock = std::chrono::steady_clock;

int Usage()
{
    std::fputs("Usage: tarnwick-bench-adding FOLDER\n"
               "Adds FOLDER and everything beneath it to the shred list and prints what it cost.\n"
               "TARNWICK_REGISTRY must name the hive to use.\n",
               stderr);
    return 2;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The resident memory of this process, in bytes.
long long ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    }
    return 0;
}

// The longest time between two marks, the start and the end included.
class Gaps
{
public:
    explicit Gaps(Clock::time_point start) : mLast(start) {}
    void Mark()
    {
        Finish();
        ++mCount;
    }
    // The end of the work: the time since the last mark counts, but it is no mark of its own.
    void Finish()
    {
        const Clock::time_point now = Clock::now();
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
    }
    Clock::duration longest() const { return mLongest; }
    long long count() const { return mCount; }

private:
    Clock::time_point mLast;
    Clock::duration mLongest{};
    long long mCount = 0;
};

class PaintWatch final : public QObject
{
public:
    Gaps* gaps = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && gaps != nullptr)
            gaps->Mark();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const char* hive = std::getenv("TARNWICK_REGISTRY");
    if (hive == nullptr || *hive == '\0' || argc != 2 || argv[1][0] == '-')
        return Usage();
    const std::string folder = argv[1];

    QApplication application(argc, argv);
    platform::InstallQtPlatform();
    platform::SetMessageBoxHandler({}); // boxes go to standard error, answered at once

    if (!app::CreateRegKeys() || !app::LoadGlobalsFromRegistry())
        return 2;
    app::AutoShred = 0;
    app::ShowMsg[5] = 0;

    mainwindow::frmMain window;
    window.Form_Load();
    window.show();
    PaintWatch paints;
    window.lvwShred->viewport()->installEventFilter(&paints);
    QApplication::processEvents();

    const long long residentBefore = ResidentBytes();
    const Clock::time_point start = Clock::now();
    Gaps yields(start);
    Gaps repaints(start);
    paints.gaps = &repaints;
    platform::SetYieldHook([&yields] {
        yields.Mark();
        QCoreApplication::processEvents();
    });

    const std::optional<platform::RuntimeError> failure = window.AddPathRow(folder);
    // The list lays itself out and repaints once the event loop has the rows.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const Clock::time_point end = Clock::now();
    yields.Finish();
    repaints.Finish();
    platform::SetYieldHook([] { QCoreApplication::processEvents(); });
    const long long residentAfter = ResidentBytes();
    if (failure) {
        std::fprintf(stderr, "%s\n", failure->what());
        return 1;
    }

    const int rows = window.RowCount();
    for (int i = 1; i < rows; ++i) {
        if (window.Row(i - 1).text < window.Row(i).text) {
            std::fprintf(stderr, "rows %d and %d are out of order\n", i - 1, i);
            return 1;
        }
    }
    std::printf("rows %d\n", rows);
    std::printf("seconds %.3f\n", Seconds(end - start));
    std::printf("yields %lld longest_without_yield_ms %.1f\n", yields.count(), Seconds(yields.longest()) * 1000);
    std::printf("repaints %lld longest_without_repaint_ms %.1f\n", repaints.count(),
                Seconds(repaints.longest()) * 1000);
    std::printf("bytes_per_row %.0f\n", rows > 0 ? static_cast<double>(residentAfter - residentBefore) / rows : 0.0);
    return 0;
}
