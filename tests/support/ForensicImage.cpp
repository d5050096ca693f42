/*
 * Finds where a filesystem image keeps its journal or log and counts marker strings inside and
 * outside that area. The positions come from the text that the filesystem's own tools print,
 * turned into byte ranges whose end is exclusive. Counting works on image bytes already in memory,
 * while a separate step makes a mounted filesystem write out its pending changes.
 */
#include "ForensicImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A number a tool printed after `label`; -1 when it did not.
int64_t NumberAfter(const std::string& text, const std::string& label)
{
    std::smatch match;
    // The label becomes part of the pattern, so regex characters in it would take effect. The
    // first match counts: "Block size:   4096" gives 4096.
    if (!std::regex_search(text, match, std::regex(label + R"(\s*(\d+))")))
        return -1;
    return std::stoll(match[1]);
}

// Runs one of the filesystem tools, which live where administrators' programs do; what it printed.
std::string ToolOutput(const std::string& tool, std::vector<std::string> arguments)
{
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        if (::access((folder + tool).c_str(), X_OK) == 0) {
            arguments.insert(arguments.begin(), folder + tool);
            return RunProgram(arguments).out;
        }
    }
    // Marks the test as failed but lets it continue; a number looked up in the empty text is then
    // -1.
    ADD_FAILURE() << tool << " is missing";
    return {};
}

} // namespace

Ranges JournalOf(const std::string& image, const std::string& kind)
{
    Ranges ranges;
    if (kind == "ext4") {
        const int64_t block = NumberAfter(ToolOutput("dumpe2fs", {"-h", image}), "Block size:");
        std::istringstream blocks(ToolOutput("debugfs", {"-R", "blocks <8>", image}));
        // One range for each block, adjacent or not: block 5 of 1024 bytes gives 5120 to 6144.
        for (int64_t b = 0; blocks >> b;)
            ranges.emplace_back(b * block, (b + 1) * block);
    } else {
        const std::string sb =
            ToolOutput("xfs_db", {"-r", "-c", "sb 0", "-c", "p logstart logblocks blocksize agblocks agblklog", image});
        const int64_t start = NumberAfter(sb, "logstart ="), agLog = NumberAfter(sb, "agblklog =");
        const int64_t block = NumberAfter(sb, "blocksize =");
        // An xfs block number holds the allocation group in its high bits and the block within it
        // in the low `agLog` bits. Groups need not fill that power of two, so the parts are
        // converted separately: with agblklog 12 and agblocks 4000, 8202 is group 2, block 10,
        // hence block 8010 of the image.
        const int64_t first = ((start >> agLog) * NumberAfter(sb, "agblocks =") + (start & ((1 << agLog) - 1))) * block;
        ranges.emplace_back(first, first + NumberAfter(sb, "logblocks =") * block);
    }
    EXPECT_FALSE(ranges.empty()) << "the journal of " << image << " was not found";
    return ranges;
}

Hits CountHits(const std::string& raw, const std::string& marker, const Ranges& journal)
{
    Hits hits;
    // Moving on by one byte also counts overlapping occurrences. A marker belongs to the range
    // that holds its first byte.
    for (size_t at = raw.find(marker); at != std::string::npos; at = raw.find(marker, at + 1)) {
        const auto offset = static_cast<int64_t>(at);
        const bool inside = std::any_of(journal.begin(), journal.end(), [offset](const auto& range) {
            return offset >= range.first && offset < range.second;
        });
        ++(inside ? hits.inside : hits.outside);
    }
    return hits;
}

void WriteOut(const MountedFs& fs)
{
    const int fd = ::open(fs.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Not an assertion that returns: the thaw must follow, since a filesystem left frozen blocks
    // every writer.
    EXPECT_EQ(::ioctl(fd, FIFREEZE, 0), 0) << std::strerror(errno);
    EXPECT_EQ(::ioctl(fd, FITHAW, 0), 0);
    ::close(fd);
}

} // namespace testsupport
