#include "support/AdversarialTree.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Exists;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::WriteFile;

testsupport::ProgramResult Shred(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TARNWICK_SHRED_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(ShredCommandTest, ShredsFilesAndFoldersContentsFirst)
{
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    WriteFile(outside / "target", "precious");
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/nested").c_str(), 0700), 0);
    WriteFile(folder + "/.hidden", "secret");
    WriteFile(folder + "/nested/inner", "secret");
    ASSERT_EQ(::symlink(outside.path().c_str(), (folder + "/link-to-folder").c_str()), 0);
    WriteFile(dir / "single", "secret");

    const auto result = Shred({"--builtin", "3", dir / "single", folder});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string out = result.out;
    EXPECT_NE(out.find("SHREDDED\t" + dir / "single\n"), std::string::npos);
    EXPECT_NE(out.find("SHREDDED\t" + folder + "/.hidden\n"), std::string::npos);
    EXPECT_NE(out.find("SHREDDED\t" + folder + "/link-to-folder\n"), std::string::npos);
    EXPECT_LT(out.find(folder + "/nested/inner\n"), out.find(folder + "/nested\n"));
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "SHREDDED\t" + folder + "\n");
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(ReadFile(outside / "target"), "precious");
}

TEST(ShredCommandTest, LinkNamedWithATrailingSlashIsStillOnlyALink)
{
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    WriteFile(outside / "precious", "keep");
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(outside.path().c_str(), link.c_str()), 0);
    const auto result = Shred({link + "//"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\t" + link + "\n");
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(ReadFile(outside / "precious"), "keep");
}

TEST(ShredCommandTest, StatusWordsAndExitCodeForWhatCouldNotBeShredded)
{
    testsupport::TempDir dir;
    WriteFile(dir / "ok", "x");
    const auto result = Shred({dir / "missing", dir / "ok"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "NOT FOUND\t" + dir / "missing\nSHREDDED\t" + dir / "ok\n");
}

TEST(ShredCommandTest, KeepOverwritesAndLeavesTheFile)
{
    testsupport::TempDir dir;
    WriteFile(dir / "kept", "abc");
    const auto result = Shred({"--record", "004Test000001025500011.0", "--keep", dir / "kept"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "kept"), "\xFF\xFF\xFF");
}

// A record that is not exactly a template record is refused before anything is touched: its parser would read
// the missing digits as 0, and a typo would become a template of no passes, a plain delete.
TEST(ShredCommandTest, MalformedRecordIsRefusedBeforeAnything)
{
    testsupport::TempDir dir;
    WriteFile(dir / "file", "secret");
    for (const std::string record :
         {"-01X", "garbage", "004Test000001025500011.0x", "004Test000001025600011.0", "004Test000001025500021.0",
          "004Test00000102550001", "004Test000002025500011.0", "004Test000001??0000011.0", "004Test0000000001.1"}) {
        const auto result = Shred({"--record", record, dir / "file"});
        EXPECT_EQ(result.exitCode, 2) << record;
        EXPECT_EQ(result.out, "") << record;
        EXPECT_NE(result.err.find("tarnwick-shred: --record: not a template record: "), std::string::npos)
            << record << ": " << result.err;
        EXPECT_EQ(ReadFile(dir / "file"), "secret") << record;
    }
}

// A record of no passes is a template all the same (one of the built-in ones is such): the file is deleted
// unwritten, and the command says so.
TEST(ShredCommandTest, RecordOfNoPassesDeletesAndSaysSo)
{
    testsupport::TempDir dir;
    WriteFile(dir / "file", "secret");
    const auto result = Shred({"--record", "004Zero00000000011.0", dir / "file"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\t" + dir / "file\n");
    EXPECT_NE(result.err.find("\"Zero\" has no passes: files are deleted, not overwritten"), std::string::npos)
        << result.err;
    EXPECT_FALSE(Exists(dir / "file"));
    EXPECT_EQ(Shred({"--builtin", "1", dir / "absent"}).err.find("no passes"), std::string::npos);
}

// One line per object, whatever its name: a name that holds a control character or a single quote is printed as
// a shell reads it back; with --null every record ends in a NUL and the name is printed as it is.
TEST(ShredCommandTest, NamesAreQuotedOrNulTerminated)
{
    testsupport::TempDir dir;
    // How each name is shown, "~" standing for the folder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain name.txt", "~/plain name.txt"},
        {"a\nb", "'~/a'$'\\n''b'"},
        {"\ttab", "'~/'$'\\t''tab'"},
        {"it's", "'~/it'\\''s'"},
        {"bell\a\x1b[2J", "'~/bell'$'\\a'$'\\033''[2J'"},
        {"end\r", "'~/end'$'\\r'"},
    };
    for (auto [name, shown] : cases) {
        WriteFile(dir / name, "x");
        const auto result = Shred({"--builtin", "1", dir / name});
        EXPECT_EQ(result.exitCode, 0) << shown;
        EXPECT_EQ(result.out, "SHREDDED\t" + shown.replace(shown.find('~'), 1, dir.path()) + "\n");
    }
    const std::string newline = dir / "two\nlines";
    WriteFile(newline, "x");
    WriteFile(dir / "other", "x");
    const auto result = Shred({"--null", "--builtin", "1", newline, dir / "other"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "SHREDDED\t" + newline + std::string(1, '\0') + "SHREDDED\t" + dir / "other" + std::string(1, '\0'));
}

TEST(ShredCommandTest, UsageErrors)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--builtin", "5", "x"}, {"--builtin"}, {"--bogus", "x"}, {"--builtin", "1", "--record", "r", "x"}}) {
        const auto result = Shred(args);
        EXPECT_EQ(result.exitCode, 2);
        // One line of what is wrong, one of where to look: no usage text poured out.
        const size_t first = result.err.find('\n');
        ASSERT_NE(first, std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("tarnwick-shred: ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.substr(first + 1), "Try 'tarnwick-shred --help' for more information.\n") << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// An error is one line, "tarnwick-shred: PATH: reason", where the windows would show the error report's box.
TEST(ShredCommandTest, AnErrorIsOneLineNamingThePath)
{
    testsupport::TempDir dir;
    WriteFile(dir / "linked", "x");
    ASSERT_EQ(::link((dir / "linked").c_str(), (dir / "other name").c_str()), 0);
    const auto result = Shred({"--builtin", "1", dir / "linked"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "ERROR!\t" + dir / "linked\n");
    EXPECT_EQ(result.err, "tarnwick-shred: " + dir / "linked" +
                              ": has other names (hard links); overwriting it would change them too\n");
}

// Every object that is not shredded has one line on standard error, before its status line, that says why: what
// failed, or what its outcome means. Here a path that is not there, a file that cannot be changed (and so its
// folder, which stays), and a sparse file on a full drive, which takes room to overwrite.
TEST(ShredCommandTest, EveryObjectNotShreddedHasALineWithItsReason)
{
    testsupport::MountedFs drive = testsupport::MountedFs::Tmpfs(1 << 20);
    if (!drive.ok())
        GTEST_SKIP() << drive.reason();
    const std::string missing = drive / "missing", locked = drive / "locked", kept = drive / "kept",
                      pinned = kept + "/pinned", sparse = drive / "sparse";
    ASSERT_EQ(::mkdir(kept.c_str(), 0700), 0);
    WriteFile(locked, "cannot be changed");
    WriteFile(pinned, "cannot be changed");
    ASSERT_EQ(::truncate((WriteFile(sparse, ""), sparse).c_str(), 8 << 20), 0);
    if (testsupport::System("chattr +i '" + locked + "' '" + pinned + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "this filesystem cannot make a file immutable (chattr +i)";
    const auto result = RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TARNWICK_SHRED_PROGRAM, "--builtin",
                                    "1", missing, locked, kept, sparse});
    testsupport::System("chattr -i '" + locked + "' '" + pinned + "'");
    EXPECT_EQ(result.exitCode, 1);
    const std::string notWritable = ": it could not be opened for writing: Operation not permitted\n";
    EXPECT_EQ(result.out, "tarnwick-shred: " + missing + ": it no longer exists\nNOT FOUND\t" + missing + "\n" +
                              "tarnwick-shred: " + locked + notWritable + "ERROR!\t" + locked + "\n" +
                              "tarnwick-shred: " + pinned + notWritable + "ERROR!\t" + pinned + "\n" +
                              "tarnwick-shred: " + kept + ": the folder still holds files or folders\nNOT EMPTY!\t" +
                              kept + "\n" + "tarnwick-shred: " + sparse +
                              ": it could not be written: No space left on device\nERROR!\t" + sparse + "\n");
    EXPECT_EQ(ReadFile(locked), "cannot be changed");
    EXPECT_TRUE(Exists(sparse));
}

// With few descriptors, and a hard limit the program cannot raise, a thousand files are all shredded: a folder's
// files are held open for their shared sync only as far as the descriptors allow.
TEST(ShredCommandTest, AThousandFilesUnderALowDescriptorLimitAreAllShredded)
{
    for (const char* limit : {"40", "64"}) {
        SCOPED_TRACE(limit);
        testsupport::TempDir dir;
        const std::string folder = dir / "many";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        std::vector<std::string> named;
        for (int k = 0; k < 1000; ++k) {
            WriteFile(folder + "/f" + std::to_string(k), "secret");
            if (k % 2 == 0)
                named.push_back(folder + "/f" + std::to_string(k));
        }
        // Half of them named one by one, then the folder with the rest.
        // The shell's ulimit sets the soft and the hard limit.
        std::vector<std::string> argv = {
            "/bin/sh",   "-c", std::string("ulimit -n ") + limit + " && exec \"$0\" \"$@\"", TARNWICK_SHRED_PROGRAM,
            "--builtin", "1"};
        argv.insert(argv.end(), named.begin(), named.end());
        argv.push_back(folder);
        const auto result = RunProgram(argv);
        EXPECT_EQ(result.exitCode, 0) << result.err.substr(0, 2000);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1001);
        EXPECT_EQ(result.out.find("ERROR!"), std::string::npos);
        EXPECT_FALSE(Exists(folder));
    }
}

// Paths named one after another in one folder go through it in their order: a name given again is gone by then, a
// folder among the files is shredded whole in its place, and a path of another folder comes after them.
TEST(ShredCommandTest, NamedPathsOfOneFolderGoInTheirOrder)
{
    testsupport::TempDir dir;
    for (const char* folder : {"in", "in/sub", "other"})
        ASSERT_EQ(::mkdir((dir / folder).c_str(), 0700), 0);
    for (const char* file : {"in/a", "in/sub/x", "in/b", "other/c"})
        WriteFile(dir / file, "secret");
    const auto result =
        Shred({"--builtin", "1", dir / "in/a", dir / "in/a", dir / "in/sub", dir / "in/b", dir / "other/c"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\t" + dir / "in/a\n" + "NOT FOUND\t" + dir / "in/a\n" + "SHREDDED\t" +
                              dir / "in/sub/x\n" + "SHREDDED\t" + dir / "in/sub\n" + "SHREDDED\t" + dir / "in/b\n" +
                              "SHREDDED\t" + dir / "other/c\n");
    EXPECT_TRUE(Exists(dir / "in"));
    EXPECT_FALSE(Exists(dir / "in/b"));
}

// Where the status lines and the errors go to one place, an error comes after the lines of what was done before it.
TEST(ShredCommandTest, AnErrorKeepsItsPlaceAmongTheStatusLines)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "first").c_str(), 0700), 0);
    WriteFile(dir / "first/done", "x");
    WriteFile(dir / "first/done too", "x");
    WriteFile(dir / "linked", "x");
    ASSERT_EQ(::link((dir / "linked").c_str(), (dir / "other name").c_str()), 0);
    const auto result = RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TARNWICK_SHRED_PROGRAM, "--builtin",
                                    "1", dir / "first/done", dir / "first/done too", dir / "linked"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "SHREDDED\t" + dir / "first/done\n" + "SHREDDED\t" + dir / "first/done too\n" +
                              "tarnwick-shred: " + dir / "linked" +
                              ": has other names (hard links); overwriting it would change them too\n" + "ERROR!\t" +
                              dir / "linked\n");
}

} // namespace

namespace {

// The tree that tries every way out of the chosen folder: nothing outside changes, what cannot be shredded is told
// as an error, everything else is gone.
// Another process swaps a folder of the tree with a link to a folder outside, over and over, while the tree is
// shredded: whenever the swap falls, the outside files are never reached.
TEST(ShredCommandTest, FolderSwappedForALinkAllTheTimeNeverLeadsOutside)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "outside").c_str(), 0700), 0);
    for (int i = 0; i < 50; ++i)
        WriteFile(dir / ("outside/f" + std::to_string(i)), "precious");
    const auto before = testsupport::Record(dir / "outside");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const std::string chosen = dir / ("chosen" + std::to_string(run));
        ASSERT_EQ(::mkdir(chosen.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((chosen + "/d").c_str(), 0700), 0);
        for (int i = 0; i < 50; ++i)
            WriteFile(chosen + "/d/f" + std::to_string(i), "chosen");
        const std::string link = dir / ("link" + std::to_string(run));
        ASSERT_EQ(::symlink((dir / "outside").c_str(), link.c_str()), 0);
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop)
                (void)::renameat2(AT_FDCWD, (chosen + "/d").c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        });
        const auto result = Shred({"--builtin", "1", chosen});
        stop = true;
        swapper.join();
        EXPECT_EQ(testsupport::Record(dir / "outside"), before) << result.out;
    }
}

TEST(ShredCommandTest, NameTooLongIsToldAsSuch)
{
    testsupport::TempDir dir;
    const auto result = Shred({"--builtin", "1", dir / std::string(300, 'n')});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.rfind("ERROR!\t", 0), 0u) << result.out;
    EXPECT_NE(result.err.find("too long for the system"), std::string::npos) << result.err;
}

TEST(ShredCommandTest, AdversarialTreeChangesNothingOutside)
{
    testsupport::TempDir dir;
    const testsupport::AdversarialTree tree = testsupport::BuildAdversarialTree(dir.path());
    ASSERT_GT(tree.deepest.size(), size_t{4096});
    const auto result = Shred({"--builtin", "3", tree.chosen});
    EXPECT_EQ(result.exitCode, 1) << "the FIFO, the socket and the file with a second name stay";
    EXPECT_EQ(testsupport::Record(tree.outside), tree.before);
    EXPECT_NE(result.out.find("ERROR!\t" + tree.hardLinked + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("has other names (hard links)"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("SHREDDED\t" + tree.deepest + "/deep-file\n"), std::string::npos);
    EXPECT_FALSE(Exists(tree.deepest + "/deep-file"));
    EXPECT_FALSE(Exists(tree.chosen + "/to-root"));
    EXPECT_FALSE(Exists(tree.chosen + "/sub"));
    const auto left = testsupport::Record(tree.chosen);
    std::vector<std::string> names;
    for (const auto& [name, what] : left)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"hard", "pipe", "socket"}));
}

} // namespace
