// Progress inside one file: while a watch lives, the engine tells it how far the passes over the file it is
// overwriting have come, at the engine's yields and once more when the passes are done, so that a window or a
// terminal can show a big file's progress and the time it still needs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct FileProgress
{
    std::string path;
    int64_t done = 0;   // bytes written so far, over all passes
    int64_t length = 0; // of the file
    int passes = 0;
    double seconds = 0; // since the first pass began

    int64_t total() const { return length * passes; }
    // 0 to 100.
    int Percent() const;
    // The estimate of the seconds still needed, from the pace so far; negative while there is nothing to go by.
    double SecondsLeft() const;
};

// "45% of 270 MB in 3 passes, about 12 s left" (the estimate left out while there is none).
std::string ProgressText(const FileProgress& progress);

class FileProgressWatch
{
public:
    explicit FileProgressWatch(std::function<void(const FileProgress&)> told);
    ~FileProgressWatch();
    FileProgressWatch(const FileProgressWatch&) = delete;
    FileProgressWatch& operator=(const FileProgressWatch&) = delete;

    // Called by the engine: a file's passes begin, have come so far (told at Show, before a yield), are done.
    // Nothing when no watch lives.
    static bool Watching() { return Active() != nullptr; }
    static void Begin(const std::string& path, int64_t length, int passes);
    static void Advance(int64_t bytes);
    static void Show();
    static void Done();

private:
    static FileProgressWatch* Active();
    void Tell();

    std::function<void(const FileProgress&)> mTold;
    FileProgress mProgress;
    std::chrono::steady_clock::time_point mStart;
    FileProgressWatch* mOuter;
};

} // namespace engine
