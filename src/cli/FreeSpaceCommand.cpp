#include "FreeSpaceCommand.h"

#include "app/Settings.h"
#include "engine/FreeSpace.h"
#include "platform/Drives.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include <signal.h>

namespace cli {

namespace {

volatile std::sig_atomic_t gCancelSignal = 0;

extern "C" void OnCancelSignal(int signal)
{
    // A handler may do very little safely, so it just stores the nonzero signal number and leaves
    // stopping to the engine's normal flow.
    gCancelSignal = signal;
}

// Installs the cancelling handlers for the life of the object and puts the old ones back afterwards.
class CancelOnSignals
{
public:
    CancelOnSignals()
    {
        // Cleared before the handlers go in: a cancel left from an earlier run would stop this
        // one, and clearing later could lose a signal that had just arrived.
        gCancelSignal = 0;
        struct sigaction action = {};
        action.sa_handler = OnCancelSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes interrupted calls such as read and write, rather than having them
        // fail with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &mOldInt);
        ::sigaction(SIGTERM, &action, &mOldTerm);
    }
    ~CancelOnSignals()
    {
        ::sigaction(SIGINT, &mOldInt, nullptr);
        ::sigaction(SIGTERM, &mOldTerm, nullptr);
    }
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

private:
    struct sigaction mOldInt = {};
    struct sigaction mOldTerm = {};
};

class TerminalProgress final : public engine::FreeSpaceProgress
{
public:
    explicit TerminalProgress(char letter) : mLetter(letter) {}

    void ShowBytesShredded(double bytes) override
    {
        mShredded = bytes;
        Print();
    }
    void ShowBytesRemaining(uint64_t bytes) override
    {
        mRemaining = bytes;
        mRemainingKnown = true;
        Print();
    }
    bool CancelRequested() override { return gCancelSignal != 0; }
    // The last line, whenever the last progress line was: what the run shredded in all.
    void PrintTotal()
    {
        std::fprintf(stderr, "tarnwick-shred: drive %c: %.0f bytes shredded in all\n", mLetter, mShredded);
        std::fflush(stderr);
    }
    void ShowTrimOutcome(const platform::TrimOutcome& outcome) override
    {
        std::fprintf(stderr, "tarnwick-shred: drive %c: %s\n", mLetter, platform::TrimOutcomeText(outcome).c_str());
        std::fflush(stderr);
    }
    // A run that did not shred the free space says why, and how far its filling got.
    void ShowOutcome(const engine::FreeSpaceOutcome& outcome) override
    {
        if (outcome.result == engine::FREE_SPACE_DONE)
            return;
        std::fprintf(stderr, "tarnwick-shred: drive %c: %s\n", mLetter, engine::FreeSpaceOutcomeText(outcome).c_str());
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;

    // A line once the free bytes are known, and none that says nothing was done and nothing is left: a run that
    // found no room ends on its total alone.
    void Print()
    {
        if (!mRemainingKnown || (mShredded == 0 && mRemaining == 0))
            return;
        const Clock::time_point now = Clock::now();
        // mPrinted lets the first line through, since mLastPrint holds no real time yet. A skipped
        // line loses nothing: PrintTotal reads the stored count.
        if (mPrinted && now - mLastPrint < std::chrono::seconds(1))
            return;
        mPrinted = true;
        mLastPrint = now;
        std::fprintf(stderr, "tarnwick-shred: drive %c: %.0f bytes shredded, %llu bytes remaining\n", mLetter,
                     mShredded, static_cast<unsigned long long>(mRemaining));
        std::fflush(stderr);
    }

    char mLetter;
    double mShredded = 0;
    uint64_t mRemaining = 0;
    bool mRemainingKnown = false;
    bool mPrinted = false;
    Clock::time_point mLastPrint;
};

} // namespace

bool IsDriveLetter(const std::string& text)
{
    if (text.size() != 1)
        return false;
    // Clearing bit 0x20 makes 'c' (0x63) into 'C' (0x43) and leaves capitals as they are.
    const char letter = static_cast<char>(text[0] & ~0x20);
    return letter >= 'C' && letter <= 'Z';
}

int RunFreeSpaceCommand(const std::string& drive, const std::string& record, bool nullTerminated)
{
    const char letter = static_cast<char>(drive.empty() ? '?' : drive[0] & ~0x20);
    const std::string upper(1, letter);
    if (platform::DriveRootFolder(letter).empty()) {
        std::fprintf(stderr, "tarnwick-shred: drive %c: is not in the drive table (see --list-drives)\n%s\n", letter,
                     kTryHelp);
        return 2;
    }

    // Anything but done or cancelled is reported as ERROR! below.
    int16_t result = engine::FREE_SPACE_FAILED;
    {
        CancelOnSignals cancel;
        TerminalProgress progress(letter);
        result = engine::ShredFreeSpace(upper, record, app::FreeBuffer, progress, app::TrimFreeSpace != 0);
        progress.PrintTotal();
    }
    const char* word = result == engine::FREE_SPACE_DONE        ? "SHREDDED"
                       : result == engine::FREE_SPACE_CANCELLED ? "CANCELLED"
                                                                : "ERROR!";
    // The terminator goes through %c because a NUL inside the format would end it early.
    std::printf("%s\t%c%c", word, letter, nullTerminated ? '\0' : '\n');
    std::fflush(stdout);
    return result == engine::FREE_SPACE_DONE ? 0 : 1;
}

} // namespace cli
