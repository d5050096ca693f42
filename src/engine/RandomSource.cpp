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

constexpr size_t kBlockBytes = 64; // one ChaCha20 block: the stream's unit of position

// The keystream of one nonce from block `counter` on.
void Stream(unsigned char* out, size_t length, const Key& key, uint64_t nonce, uint64_t counter)
{
    unsigned char nonceBytes[crypto_stream_chacha20_NONCEBYTES] = {};
    std::memcpy(nonceBytes, &nonce, std::min(sizeof nonce, sizeof nonceBytes));
    std::memset(out, 0, length);
    crypto_stream_chacha20_xor_ic(out, out, length, nonceBytes, counter, key.data());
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

    // Hands out a fill of `length` bytes of one stream from block `counter` on; each part is its own stretch of it.
    void Start(unsigned char* data, size_t length, const Key& key, uint64_t nonce, uint64_t counter)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mData = data;
            mLength = length;
            // Parts of whole blocks that together cover every byte, the last one possibly shorter.
            const size_t share = (length + mThreads.size() - 1) / mThreads.size();
            mPart = (share + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
            mNonce = nonce;
            mCounter = counter;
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
            uint64_t nonce = 0;
            uint64_t counter = 0;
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
                nonce = mNonce;
                counter = mCounter + offset / kBlockBytes;
                key = mKey;
            }
            if (size > 0)
                Stream(out, size, key, nonce, counter);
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
    uint64_t mNonce = 0;
    uint64_t mCounter = 0;
    Key mKey{};
};

RandomSource::RandomSource()
{
    if (sodium_init() < 0)
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "The random source could not be started");
    randombytes_buf(mKey.data(), mKey.size());
    // A child of fork() has none of the workers' threads: it forgets them and starts its own when it needs some. It
    // takes a key of its own, so that it never makes the streams its parent makes.
    ::pthread_atfork(nullptr, nullptr, [] {
        RandomSource& source = Shared();
        (void)source.mWorkers.release();
        randombytes_buf(source.mKey.data(), source.mKey.size());
    });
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
    mNonce = 0;
}

void RandomSource::Fill(void* data, size_t length)
{
    const PendingFill fill(*this, data, length);
}

PassStream RandomSource::NewPassStream()
{
    // The pass's key is keystream of the running key under a nonce that no fill took: a pass never writes the stream
    // of another, its stream can be made again from its own key, and the key tells nothing of the running key or of
    // any other pass's key. A pass costs one block of keystream, not a seed.
    PassStream stream;
    Stream(stream.key.data(), stream.key.size(), mKey, mNonce++, 0);
    return stream;
}

void RandomSource::FillAt(const PassStream& stream, uint64_t offset, void* data, size_t length)
{
    const PendingFill fill(*this, stream, offset, data, length);
}

void RandomSource::Start(unsigned char* data, size_t length, const Key& key, uint64_t nonce, uint64_t counter)
{
    if (length >= kParallelBytes && !mWorkers)
        mWorkers = std::make_unique<Workers>();
    if (length < kParallelBytes || mWorkers->count() == 0) {
        Stream(data, length, key, nonce, counter);
        return;
    }
    mWorkers->Start(data, length, key, nonce, counter);
}

void RandomSource::Finish()
{
    if (mWorkers)
        mWorkers->Finish();
}

RandomSource::PendingFill::PendingFill(RandomSource& source, void* data, size_t length) : mSource(source)
{
    // Every fill takes a fresh nonce under the current key.
    mSource.Start(static_cast<unsigned char*>(data), length, mSource.mKey, mSource.mNonce++, 0);
}

RandomSource::PendingFill::PendingFill(RandomSource& source, const PassStream& stream, uint64_t offset, void* data,
                                       size_t length)
    : mSource(source)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    const size_t into = static_cast<size_t>(offset % kBlockBytes);
    if (into != 0 && length > 0) {
        // A start inside a block: its tail comes from that block, the rest from the blocks after it.
        unsigned char block[kBlockBytes];
        Stream(block, kBlockBytes, stream.key, 0, offset / kBlockBytes);
        const size_t head = std::min(length, kBlockBytes - into);
        std::memcpy(bytes, block + into, head);
        bytes += head;
        length -= head;
        offset += head;
    }
    mSource.Start(bytes, length, stream.key, 0, offset / kBlockBytes);
}

RandomSource::PendingFill::~PendingFill()
{
    mSource.Finish();
}

} // namespace engine
