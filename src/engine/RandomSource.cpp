#include "RandomSource.h"

#include "platform/Errors.h"

#include <chrono>
#include <cstring>

#include <sodium.h>

namespace engine {

RandomSource::RandomSource()
{
    if (sodium_init() < 0)
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "The random source could not be started");
    randombytes_buf(mKey.data(), mKey.size());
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
    // One nonce per call under the current key: chunks of one pass continue the stream without repeating it.
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    std::memcpy(nonce, &mBlock, sizeof mBlock < sizeof nonce ? sizeof mBlock : sizeof nonce);
    ++mBlock;
    crypto_stream_chacha20(static_cast<unsigned char*>(data), length, nonce, mKey.data());
}

} // namespace engine
