// The random bytes of random passes: a ChaCha20 keystream keyed once from the system's entropy. Every Reseed folds
// the time of day and a counter into the key, so two passes never write the same sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class RandomSource
{
public:
    RandomSource();
    void Reseed();
    void Fill(void* data, size_t length);

    // The one source of the process (the program has one thread that shreds).
    static RandomSource& Shared();

private:
    std::array<unsigned char, 32> mKey{};
    uint64_t mCalls = 0;
    uint64_t mBlock = 0;
};

} // namespace engine
