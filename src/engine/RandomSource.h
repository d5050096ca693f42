// The random bytes of random passes: a ChaCha20 keystream keyed once from the system's entropy. Every Reseed folds
// the time of day and a counter into the key, so two passes never write the same sequence. Large fills are made by
// a few worker threads at once, each part on its own nonce, and can run while the caller writes the previous chunk:
// a random pass then goes as fast as a fixed-byte pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class RandomSource
{
public:
    RandomSource();
    ~RandomSource();
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    void Reseed();
    // Fills `length` bytes with keystream that no earlier fill under the current key produced.
    void Fill(void* data, size_t length);

    // A fill that runs in the background for as long as this object lives: the buffer is complete once it is
    // destroyed. While one is alive, the source is used for nothing else.
    class PendingFill
    {
    public:
        PendingFill(RandomSource& source, void* data, size_t length);
        ~PendingFill();
        PendingFill(const PendingFill&) = delete;
        PendingFill& operator=(const PendingFill&) = delete;

    private:
        RandomSource& mSource;
    };

    // The one source of the process (the program has one thread that shreds; the workers only serve its fills).
    static RandomSource& Shared();

private:
    class Workers;

    void Start(void* data, size_t length);
    void Finish();

    std::array<unsigned char, 32> mKey{};
    uint64_t mCalls = 0;
    uint64_t mBlock = 0;               // the next unused nonce under the current key
    std::unique_ptr<Workers> mWorkers; // started with the first large fill
};

} // namespace engine
