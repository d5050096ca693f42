// Writing the passes of a template over a file, for the engine's own use: overwriting a file in place, and making
// the free-space shredder's files. Every pass covers exactly the file's length from byte 0 and is on the disk before
// the next begins.
#pragma once

#include "AlignedBuffer.h"
#include "RandomSource.h"
#include "Results.h"
#include "Template.h"
#include "platform/Files.h"
#include "platform/FolderWalk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The filesystem (or the user's share of it) has no room left.
bool IsFull(int err);

// What one pass entry writes: every byte `value`, or for "????" the bytes of a new random stream.
struct PassBytes
{
    std::optional<PassStream> stream;
    unsigned char value = 0;
    const PassStream* Stream() const { return stream ? &*stream : nullptr; }
};

// Decodes a pass entry; false for an entry that is neither "????" nor a byte value 0..255.
bool DecodePass(const std::string& entry, PassBytes& bytes);

// One pass of `length` bytes over a file that the pass makes, from byte 0, in chunks from bounded buffers: every
// byte `value`, or, for a random pass, the stream `stream` (byte i of the file is byte i of the stream). When the
// filesystem fills up before `length`, the file goes on with smaller writes, down to one of the filesystem's blocks,
// as far as the room goes. The writes come from `buffers`. False when it ended short (or a write failed otherwise), the
// file then as long as the writes got.
bool WritePassToTheLastBlock(platform::FileHandle& handle, int64_t length, const PassBytes& bytes, RunBuffers& buffers);

// Reports that the entry `name` of `folder` is left, and why, as an error of routine "ShredFile" naming its path.
void ReportLeft(const platform::FolderHandle& folder, const std::string& name, const char* reason);

// Reports that the entry `name` of `folder` is left because it has other names: they share the file's blocks, so the
// passes would destroy what they hold, and deleting this name would leave the contents on the disk anyway.
void ReportHardLinked(const platform::FolderHandle& folder, const std::string& name);

// The last pass, already on the disk, read back: a mismatch is reported with its reason and fails the file, which
// stays as it is.
bool ReadBack(const platform::FolderHandle& folder, const std::string& name, const platform::FileInfo& seen,
              const PassBytes& bytes, RunBuffers& buffers);

class HeldLastPasses;

// An entry of an open folder, as it was just looked up without following a link.
struct SeenEntry
{
    const platform::FolderHandle& folder;
    const std::string& name;
    const platform::FileInfo& seen;
};

// The passes of the parsed template `fields` over the entry, which is a regular file. The last one is cut to nothing
// when the template says so, unless `keep`; the file is never removed here. The passes are written from `buffers`.
// SHRED_DISK_FULL when a pass found the filesystem full, 0 after any other failure, the file left with the passes
// completed. With `held` (never with `keep`), the last pass is written but not flushed: the file is handed to `held`,
// still open, to be put on the disk, read back and cut with the others there (SHRED_DONE then means the passes were
// written).
int16_t OverwritePasses(const SeenEntry& entry, const TemplateFields& fields, bool keep, RunBuffers& buffers,
                        HeldLastPasses* held = nullptr);

// Files of one folder whose last pass is written and waits to reach the disk with the others': one sync of the
// filesystem puts all of them there, where each small file would pay a flush of its own. Each is held open by the
// handle its pass was written through. Settle syncs, then reads each back (VerifyLastPass), cuts it to nothing when
// its template says, and closes it; nothing of a file is cut before its pass is on the disk.
// The files held at a time are as many as the descriptors free allow, less those kept for the toolkit
// (kDescriptorReserve) and for reading back, at least one and at most kMostHeld: a process with few descriptors
// settles in smaller batches.
class HeldLastPasses
{
public:
    // A sync of the filesystem for this many files at most: the handles held stay few.
    static constexpr size_t kMostHeld = 128;

    // The files of `folder`, read back with `buffers`.
    HeldLastPasses(const platform::FolderHandle& folder, RunBuffers& buffers);
    HeldLastPasses(const HeldLastPasses&) = delete;
    HeldLastPasses& operator=(const HeldLastPasses&) = delete;

    // Whether it holds as many files as the descriptors free allow; they are counted with the first file it is asked
    // about, not for every folder gone into.
    bool Full()
    {
        if (mBatch == 0)
            mBatch = BatchNow();
        return mFiles.size() >= mBatch;
    }
    // The file `name` of the folder (by this handle or another of the same folder), the object `seen`, just written
    // with `bytes` through `handle`.
    void Hold(const std::string& name, platform::FileHandle handle, const platform::FileInfo& seen, PassBytes bytes,
              bool cut);
    // Puts every file held on the disk and finishes it; the names of those that failed (their pass did not reach
    // the disk, or did not read back, or the cut or the close failed), which stay as they are, each told with its
    // reason (ReasonWatch). `synced` tells whether the whole filesystem was synced for them. The names of files
    // that failed when room was made (MakeRoom) come first.
    std::vector<std::string> Settle(bool& synced);
    // Descriptors ran out while it held files: they are settled now, to free theirs, and the batches from now on
    // hold half as many. False when it held none, and so could free nothing.
    bool MakeRoom();

private:
    // Reads back the files whose pass is on the disk (`ok`), the small ones together; those that do not read back
    // as written are reported and no longer ok.
    void ReadBackAll(std::vector<bool>& ok);
    // The batch the descriptors free allow now, within mMostHeld.
    size_t BatchNow() const;

    struct File
    {
        std::string name;
        platform::FileHandle handle;
        platform::FileInfo seen;
        PassBytes bytes;
        bool cut = false;
    };

    const platform::FolderHandle& mFolder;
    RunBuffers& mBuffers;
    std::vector<File> mFiles;
    size_t mMostHeld = kMostHeld;          // halved each time descriptors ran out
    size_t mBatch = 0;                     // not counted yet
    std::vector<std::string> mFailedEarly; // by MakeRoom, for the next Settle to tell
};

} // namespace engine
