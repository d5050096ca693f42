// tarnwick-shred and the settings: it makes the registry layout on a fresh machine and, given no template, shreds
// with the default one that the settings name.
#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "support/TestSupport.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using app::HKEY_LOCAL_MACHINE;
using testsupport::Exists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The test searches the program's error output for this exact text, double spaces included, so a
// change of wording in the program must be made here too.
const std::string kNoDefaultTemplate =
    "No Default Template Was Found.  Set Default Template From The Tools|Options menu.";

// Adds nothing but the program's path, so a call that passes neither --builtin nor --record leaves
// the choice of template to the settings.
testsupport::ProgramResult Shred(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TARNWICK_SHRED_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunProgram(argv);
}

// A value that cannot be read comes back as "<missing>", which lets a test expect absence with the
// same EXPECT_EQ it uses for contents.
std::string Stored(const std::string& key, const std::string& name)
{
    app::RegValue value;
    if (!app::QueryValue(HKEY_LOCAL_MACHINE, key, name, value))
        return "<missing>";
    return app::RegValueText(value);
}

// Writes text whatever the setting's usual type. A failed ASSERT_TRUE returns from this helper
// only: the test is marked failed but runs on.
void Store(const std::string& key, const std::string& name, const std::string& text)
{
    ASSERT_TRUE(app::SetKeyValue(HKEY_LOCAL_MACHINE, key, name, text, app::REG_SZ));
}

// CreateRegKeys is deliberately not called here, so the values read back below come from the
// program's own run.
TEST(ShredSettingsTest, FreshMachineGetsTheLayoutAndTheFirstTemplate)
{
    testsupport::IsolatedEnvironment environment;
    WriteFile(environment / "file", "secret");
    const auto result = Shred({environment / "file"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "SHREDDED\t" + environment / "file\n");
    EXPECT_FALSE(Exists(environment / "file"));
    EXPECT_EQ(Stored(app::kUserTemplatesKey, ""), "4");
    EXPECT_EQ(Stored(app::kProductKey, "SelectedTemplate"), "1");
    EXPECT_EQ(Stored(app::kProductKey, "UpdateScreen"), "25");
    // Only the main program records where the product lives.
    EXPECT_EQ(Stored(app::kProductKey, "Path"), "<missing>");
}

TEST(ShredSettingsTest, ShredsWithTheDefaultTemplateOfTheSettings)
{
    testsupport::IsolatedEnvironment environment;
    ASSERT_TRUE(app::CreateRegKeys());
    // One pass of 0255, so the four bytes of "abcd" become four 0xFF bytes, which --keep leaves
    // there to be read.
    Store(app::kUserTemplatesKey, "5", "004Ones000001025500011.0");
    Store(app::kProductKey, "SelectedTemplate", "5");
    WriteFile(environment / "kept", "abcd");

    const auto result = Shred({"--keep", environment / "kept"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(environment / "kept"), "\xFF\xFF\xFF\xFF");

    // The file already holds 0xFF throughout, so it changes only if the built-in template, not the
    // stored one, is used.
    const auto builtin = Shred({"--builtin", "4", "--keep", environment / "kept"});
    EXPECT_EQ(builtin.exitCode, 0) << builtin.err;
    EXPECT_NE(ReadFile(environment / "kept"), "\xFF\xFF\xFF\xFF") << "a template on the command line wins";
}

TEST(ShredSettingsTest, NoDefaultTemplateShredsNothing)
{
    testsupport::IsolatedEnvironment environment;
    ASSERT_TRUE(app::CreateRegKeys());
    // This test stores no template under "7", so the selection names nothing.
    Store(app::kProductKey, "SelectedTemplate", "7");
    WriteFile(environment / "file", "secret");

    const auto result = Shred({environment / "file"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(kNoDefaultTemplate), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(environment / "file"), "secret");

    // The selection is still unusable, but a template on the command line does without it.
    const auto builtin = Shred({"--builtin", "2", environment / "file"});
    EXPECT_EQ(builtin.exitCode, 0) << builtin.err;
    EXPECT_FALSE(Exists(environment / "file"));
}

// The torn or garbled records a default template may be left as in the settings. The parser takes most of them as a
// template of no passes, which would delete each file unwritten and call it shredded.
struct TornRecord
{
    std::string record;
    std::string named;   // how the line names the template stored as number 5
    std::string problem; // empty: not looked at
};

std::vector<TornRecord> TornRecords()
{
    std::vector<TornRecord> records = {
        {"011Basic Shred003abc", "5 \"Basic Shred\"", "the record ends before its pass count at character 21"},
        {"garbage", "5", "the name length at character 1 is not 3 digits"},
        {"004Ones0000010255000", "5 \"Ones\"", "the truncate flag at character 21 is not 0 or 1"},
        {"004One\n0000010256000011.0", "5 'One'$'\\n'", "pass 1 writes byte 256, above 255"},
    };
    std::mt19937 random(2);
    std::string bytes(64, ' ');
    for (char& c : bytes)
        c = static_cast<char>(1 + random() % 255);
    bytes[0] = '9'; // a name length that runs past the end
    records.push_back({bytes, "5", ""});
    return records;
}

// A damaged default template is refused as a damaged --record is, before any file is touched: one line names the
// template and what is wrong, and the exit status is 2. Free-space shredding with it begins nothing either.
TEST(ShredSettingsTest, DamagedDefaultTemplateShredsNothing)
{
    for (const auto& [record, named, problem] : TornRecords()) {
        SCOPED_TRACE(record);
        // A small drive of its own: should the check go, the free-space run fills this one and no other.
        testsupport::MountedFs drive = testsupport::MountedFs::Tmpfs(1 << 20);
        if (!drive.ok())
            GTEST_SKIP() << drive.reason();
        testsupport::IsolatedEnvironment environment("C=" + drive.path() + ",type=3");
        ASSERT_TRUE(app::CreateRegKeys());
        Store(app::kUserTemplatesKey, "5", record);
        Store(app::kProductKey, "SelectedTemplate", "5");
        WriteFile(environment / "file", "secret");

        const auto result = Shred({environment / "file"});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        const std::string line =
            "tarnwick-shred: the default template " + named + " is damaged, nothing was shredded: ";
        EXPECT_EQ(result.err.substr(0, line.size()), line);
        if (!problem.empty()) {
            EXPECT_EQ(result.err, line + problem + "\n");
        }
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(ReadFile(environment / "file"), "secret");

        const auto freeSpace = Shred({"--free-space", "C"});
        EXPECT_EQ(freeSpace.exitCode, 2);
        EXPECT_EQ(freeSpace.out, "");
        EXPECT_EQ(freeSpace.err, result.err);
        EXPECT_FALSE(Exists(drive.path() + "/SSTEMP"));
        EXPECT_EQ(Stored(app::kProductKey, "FreeShreddingDriveInProc"), "");
    }
}

TEST(ShredSettingsTest, SettingsThatCannotBeLoadedShredNothing)
{
    testsupport::IsolatedEnvironment environment;
    ASSERT_TRUE(app::CreateRegKeys());
    Store(app::kProductKey, "UpdateScreen", "often");
    WriteFile(environment / "file", "secret");

    // Naming a built-in template rules out a missing default as the cause: settings that fail to
    // load stop the run even then.
    const auto result = Shred({"--builtin", "1", environment / "file"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("tarnwick-shred: GetSetRegValue: Type mismatch\n"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(environment / "file"), "secret");
}

} // namespace
