// Buffers for reads and writes past the page cache (O_DIRECT), which want their buffers, offsets and lengths on one
// boundary.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace engine {

inline constexpr size_t kDirectAlignment = 4096;

// A buffer that starts on that boundary, and may tell the one byte it holds in every place.
class AlignedBuffer
{
public:
    // Throws std::bad_alloc when there is no memory for it. The same size keeps the bytes; another size within what
    // the buffer already holds keeps its memory (files of many sizes in a row would otherwise each take new memory).
    void resize(size_t size)
    {
        if (size == mSize)
            return;
        const size_t rounded = (size + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
        if (rounded > mCapacity) {
            auto* bytes = static_cast<unsigned char*>(std::aligned_alloc(kDirectAlignment, rounded));
            if (bytes == nullptr)
                throw std::bad_alloc();
            mBytes.reset(bytes);
            mCapacity = rounded;
        }
        mSize = size;
        filled = -1;
    }
    unsigned char* data() { return mBytes.get(); }
    unsigned char* begin() { return mBytes.get(); }
    unsigned char* end() { return mBytes.get() + mSize; }
    size_t size() const { return mSize; }
    void swap(AlignedBuffer& other) noexcept
    {
        mBytes.swap(other.mBytes);
        std::swap(mSize, other.mSize);
        std::swap(mCapacity, other.mCapacity);
        std::swap(filled, other.filled);
    }

    int filled = -1; // the byte every place holds, when one does; -1 otherwise

private:
    struct Free
    {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> mBytes;
    size_t mSize = 0;
    size_t mCapacity = 0; // what mBytes holds, in whole blocks
};

// The buffers of one run, kept from one file to the next: a run of small files would otherwise take new ones for each
// pass and each read-back, and fill the one of a fixed pass with the same byte again every time. One run uses them at
// a time; a call made without a run has its own for the call.
struct RunBuffers
{
    AlignedBuffer pass[2]; // the chunk being written, and a random pass's next one made meanwhile
    AlignedBuffer read;    // a file read back
    AlignedBuffer expected;
    AlignedBuffer together; // the files read back together, one after another
};

} // namespace engine
