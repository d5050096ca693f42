// The random source: a pass's stream is the same bytes every time it is asked for, whatever the stretch and however
// many workers make it, every byte of a fill is made, also at the end of a length that does not divide evenly, and
// no two streams are the same, also in a forked child.
#include "engine/RandomSource.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::PassStream;
using engine::RandomSource;

// A stretch of a pass's stream, made into a buffer that held `before` in every byte.
std::vector<unsigned char> Stretch(const PassStream& stream, uint64_t offset, size_t length, unsigned char before)
{
    std::vector<unsigned char> bytes(length, before);
    RandomSource::Shared().FillAt(stream, offset, bytes.data(), bytes.size());
    return bytes;
}

TEST(RandomSourceTest, APassStreamIsMadeAgainByteForByte)
{
    const PassStream stream = RandomSource::Shared().NewPassStream();
    // Large enough for the workers, and not a multiple of their parts or of a block.
    const size_t length = (size_t{3} << 20) + 7;
    const std::vector<unsigned char> whole = Stretch(stream, 0, length, 0x00);
    EXPECT_EQ(whole, Stretch(stream, 0, length, 0xFF)) << "every byte made, none left as it was";

    // Stretches starting anywhere, small (one thread) and large (the workers), are the same bytes of the stream.
    for (const auto& [offset, size] : std::vector<std::pair<uint64_t, size_t>>{
             {0, 1}, {63, 2}, {64, 64}, {100, 5000}, {4096, (size_t{1} << 20) + 3}, {777, (size_t{2} << 20) + 1}}) {
        SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(size));
        const std::vector<unsigned char> part = Stretch(stream, offset, size, 0xA5);
        EXPECT_EQ(std::memcmp(part.data(), whole.data() + offset, size), 0);
    }
}

TEST(RandomSourceTest, StreamsAndFillsNeverRepeat)
{
    const size_t length = (size_t{1} << 20) + 5;
    const PassStream first = RandomSource::Shared().NewPassStream();
    const PassStream second = RandomSource::Shared().NewPassStream();
    EXPECT_NE(first.key, second.key);
    EXPECT_NE(Stretch(first, 0, length, 0), Stretch(second, 0, length, 0));

    std::vector<unsigned char> a(length, 0x00), b(length, 0xFF);
    RandomSource::Shared().Fill(a.data(), a.size());
    RandomSource::Shared().Fill(b.data(), b.size());
    EXPECT_NE(a, b);
    // The tails of both are made, not left as they were (a run of 16 equal bytes by chance is beyond belief).
    EXPECT_NE(std::vector<unsigned char>(a.end() - 16, a.end()), std::vector<unsigned char>(16, 0x00));
    EXPECT_NE(std::vector<unsigned char>(b.end() - 16, b.end()), std::vector<unsigned char>(16, 0xFF));
}

TEST(RandomSourceTest, AForkedChildNeverMakesItsParentsStreams)
{
    (void)RandomSource::Shared().NewPassStream(); // the source is running before the fork
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const PassStream stream = RandomSource::Shared().NewPassStream();
        const bool sent =
            ::write(pipeFds[1], stream.key.data(), stream.key.size()) == static_cast<ssize_t>(stream.key.size());
        ::_exit(sent ? 0 : 1);
    }
    const PassStream parents = RandomSource::Shared().NewPassStream();
    PassStream childs;
    EXPECT_EQ(::read(pipeFds[0], childs.key.data(), childs.key.size()), static_cast<ssize_t>(childs.key.size()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(parents.key, childs.key);
}

} // namespace
