#include "RandomSource.h"

#include "platform/Errors.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <sodium.h>

namespace engine {

namespace {

// One generating thread runs at about 2 GB/s, below what a fast disk takes. Fills of at least this size are split
// between threads; smaller ones (small files, RandomBytes) stay in the calling thread.
constexpr size_t kParallelBytes = size_t{1} << 20;
constexpr size_t kMinPartBytes = size_t{256} << 10;
constexpr size_t kMaxWorkers = 4;

// The keystream of one nonce from its start.
void Stream(unsigned char* out, size_t length, uint64_t block, const unsigned char* key)
{
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    std::memcpy(nonce, &block, std::min(sizeof block, sizeof nonce));
    crypto_stream_chacha20(out, length, nonce, key);
}

} // namespace

RandomSource::RandomSource()
{
    if (sodium_init() < 0)
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "The random source could not be started");
    randombytes_buf(mKey.data(), mKey.size());
    mWorkers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
}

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
    // Every part of every call takes a fresh nonce under the current key: the chunks of one pass continue without
    // repeating any stretch of keystream.
    unsigned char* bytes = static_cast<unsigned char*>(data);
    const size_t parts = length < kParallelBytes ? 1 : std::min(mWorkers, length / kMinPartBytes);
    if (parts <= 1) {
        Stream(bytes, length, mBlock++, mKey.data());
        return;
    }
    const size_t part = (length / parts + 63) / 64 * 64;
    const uint64_t first = mBlock;
    mBlock += parts;
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    for (size_t k = 1; k < parts; ++k) {
        const size_t offset = k * part;
        if (offset >= length)
            break;
        const size_t size = std::min(part, length - offset);
        try {
            helpers.emplace_back(Stream, bytes + offset, size, first + k, mKey.data());
        } catch (const std::system_error&) {
            Stream(bytes + offset, size, first + k, mKey.data()); // no thread to be had: this one does the part
        }
    }
    Stream(bytes, std::min(part, length), first, mKey.data());
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace engine
