// The random bytes of random passes: a ChaCha20 keystream keyed once from the system's entropy. Every Reseed folds
// the time of day and a counter into the key, so two passes never write the same sequence. Large fills are made by
// a few worker threads at once, each on its own stretch of the stream, and can run while the caller writes the
// previous chunk: a random pass then goes as fast as a fixed-byte pass.
// A random pass writes a stream of its own (PassStream): byte i of the file is byte i of that stream, so the pass
// can be made again from its key alone when the file is read back, with no digest of what was written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// The keystream of one random pass, from its own key; known only to the pass that holds it.
struct PassStream
{
    std::array<unsigned char, 32> key{};
};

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
    // A stream for one pass, under a key drawn from the source (which moves on past it).
    PassStream NewPassStream();
    // Bytes `offset` to `offset + length` of a pass's stream: the same bytes every time they are asked for.
    void FillAt(const PassStream& stream, uint64_t offset, void* data, size_t length);

    // A fill that runs in the background for as long as this object lives: the buffer is complete once it is
    // destroyed. While one is alive, the source is used for nothing else.
    class PendingFill
    {
    public:
        PendingFill(RandomSource& source, void* data, size_t length);
        PendingFill(RandomSource& source, const PassStream& stream, uint64_t offset, void* data, size_t length);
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

    using Key = std::array<unsigned char, 32>;

    // Keystream of `key` and `nonce` from block `counter` on, across the workers when it is large.
    void Start(unsigned char* data, size_t length, const Key& key, uint64_t nonce, uint64_t counter);
    void Finish();

    std::array<unsigned char, 32> mKey{};
    uint64_t mCalls = 0;
    uint64_t mNonce = 0;               // the next unused nonce under the current key
    std::unique_ptr<Workers> mWorkers; // started with the first large fill
};

} // namespace engine
