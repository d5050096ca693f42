#include "RandomSource.h"

#include "platform/Errors.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sodium.h>

namespace engine {

namespace {

// One thread makes about 2 GB/s of keystream, less than a fast disk takes. Fills of at least this size go to the
// workers; smaller ones (small files, RandomBytes) are made at once in the calling thread.
constexpr size_t kParallelBytes = size_t{1} << 20;
constexpr size_t kMaxWorkers = 4;

using Key = std::array<unsigned char, 32>;

// The keystream of one nonce from its start.
void Stream(unsigned char* out, size_t length, uint64_t block, const Key& key)
{
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    std::memcpy(nonce, &block, std::min(sizeof block, sizeof nonce));
    crypto_stream_chacha20(out, length, nonce, key.data());
}

} // namespace

// Threads that wait for one fill at a time and each make their own part of it. They end with the source.
class RandomSource::Workers
{
public:
    Workers()
    {
        const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
        try {
            for (size_t k = 0; k < count; ++k)
                mThreads.emplace_back([this, k] { Run(k); });
        } catch (const std::system_error&) {
            // Fewer threads than wished for: the ones that started share the work; with none, Start does it.
        }
    }

    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        for (std::thread& thread : mThreads)
            thread.join();
    }

    size_t count() const { return mThreads.size(); }

    // Hands out a fill of `length` bytes; part k uses nonce `firstBlock + k`.
    void Start(unsigned char* data, size_t length, uint64_t firstBlock, const Key& key)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mData = data;
            mLength = length;
            mPart = (length / mThreads.size() + 63) / 64 * 64;
            mFirstBlock = firstBlock;
            mKey = key;
            mPending = mThreads.size();
            ++mJob;
        }
        mWake.notify_all();
    }

    void Finish()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mDone.wait(lock, [this] { return mPending == 0; });
    }

private:
    void Run(size_t index)
    {
        uint64_t seen = 0;
        for (;;) {
            unsigned char* out = nullptr;
            size_t size = 0;
            uint64_t block = 0;
            Key key;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mWake.wait(lock, [&] { return mStop || mJob != seen; });
                if (mStop)
                    return;
                seen = mJob;
                const size_t offset = index * mPart;
                if (offset < mLength) {
                    out = mData + offset;
                    size = std::min(mPart, mLength - offset);
                }
                block = mFirstBlock + index;
                key = mKey;
            }
            if (size > 0)
                Stream(out, size, block, key);
            const std::lock_guard<std::mutex> lock(mMutex);
            if (--mPending == 0)
                mDone.notify_all();
        }
    }

    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    bool mStop = false;
    uint64_t mJob = 0;
    size_t mPending = 0;
    unsigned char* mData = nullptr;
    size_t mLength = 0;
    size_t mPart = 0;
    uint64_t mFirstBlock = 0;
    Key mKey{};
};

RandomSource::RandomSource()
{
    if (sodium_init() < 0)
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "The random source could not be started");
    randombytes_buf(mKey.data(), mKey.size());
    // A child of fork() has none of the workers' threads: it forgets them and starts its own when it needs some.
    ::pthread_atfork(nullptr, nullptr, [] { (void)Shared().mWorkers.release(); });
}

RandomSource::~RandomSource() = default;

RandomSource& RandomSource::Shared()
{
    static RandomSource source;
    return source;
}

void RandomSource::Reseed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t nanoseconds =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    ++mCalls;
    unsigned char input[sizeof nanoseconds + sizeof mCalls];
    std::memcpy(input, &nanoseconds, sizeof nanoseconds);
    std::memcpy(input + sizeof nanoseconds, &mCalls, sizeof mCalls);
    crypto_generichash(mKey.data(), mKey.size(), input, sizeof input, mKey.data(), mKey.size());
    mBlock = 0;
}

void RandomSource::Fill(void* data, size_t length)
{
    const PendingFill fill(*this, data, length);
}

void RandomSource::Start(void* data, size_t length)
{
    // Every part of every fill takes a fresh nonce under the current key: the chunks of one pass continue without
    // repeating any stretch of keystream.
    unsigned char* bytes = static_cast<unsigned char*>(data);
    if (length >= kParallelBytes && !mWorkers)
        mWorkers = std::make_unique<Workers>();
    if (length < kParallelBytes || mWorkers->count() == 0) {
        Stream(bytes, length, mBlock++, mKey);
        return;
    }
    mWorkers->Start(bytes, length, mBlock, mKey);
    mBlock += mWorkers->count();
}

void RandomSource::Finish()
{
    if (mWorkers)
        mWorkers->Finish();
}

RandomSource::PendingFill::PendingFill(RandomSource& source, void* data, size_t length) : mSource(source)
{
    mSource.Start(data, length);
}

RandomSource::PendingFill::~PendingFill()
{
    mSource.Finish();
}

} // namespace engine
