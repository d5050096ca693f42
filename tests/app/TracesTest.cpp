// What the desktop keeps of a shredded file: thumbnails made by the real thumbnailer in a cache of the test's own,
// recent-files lists written by GLib as GTK writes them and entries as KDE writes them, all under locations pointed
// at a temporary folder. And, with the home on a loop image, what is left of them on the disk.
#include "app/Traces.h"

#include "app/Settings.h"
#include "common/RegistryAPI.h"
#include "engine/ShredFile.h"
#include "engine/Template.h"
#include "support/ForensicImage.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kRecord = engine::BuiltInTemplates()[0].record;

std::string Env(const char* name)
{
    return std::getenv(name);
}

// The URI and thumbnail name as GLib, which thumbnailers and the file chooser use, makes them.
std::string GlibUri(const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

std::string GlibThumbnailName(const std::string& uri)
{
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1);
    std::string name = std::string(md5) + ".png";
    g_free(md5);
    return name;
}

void MakeFolders(const std::string& path)
{
    ASSERT_EQ(testsupport::System("mkdir -p '" + path + "'"), 0);
}

// A picture of noise as a binary PPM, so that its thumbnails hold bytes found nowhere else.
void MakePicture(const std::string& path)
{
    std::mt19937 random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(std::hash<std::string>()(path)));
    std::string picture = "P6\n96 64\n255\n";
    for (int i = 0; i < 96 * 64 * 3; ++i)
        picture += static_cast<char>(random() & 0xFF);
    testsupport::WriteFile(path, picture);
}

// A thumbnail of the picture of `pixels`, made by the thumbnailer under the name `uri` gives it in the cache's
// `folder` (normal, large, fail/PROGRAM ...). Its path.
std::string Thumbnail(const std::string& picture, const std::string& folder, int pixels, const std::string& uri)
{
    const std::string into = Env("XDG_CACHE_HOME") + "/thumbnails/" + folder;
    MakeFolders(into);
    const std::string path = into + "/" + GlibThumbnailName(uri);
    gchar* found = g_find_program_in_path("gdk-pixbuf-thumbnailer");
    const std::string thumbnailer = found != nullptr ? found : "gdk-pixbuf-thumbnailer";
    g_free(found);
    const testsupport::ProgramResult made =
        testsupport::RunProgram({thumbnailer, "-s", std::to_string(pixels), picture, path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(testsupport::Exists(path)) << "gdk-pixbuf-thumbnailer (libgdk-pixbuf2.0-bin) made no thumbnail";
    return path;
}

std::string RecentList()
{
    return Env("XDG_DATA_HOME") + "/recently-used.xbel";
}

// The recent-files list as GTK keeps it: each file with its type and the program that opened it, written by GLib.
void WriteRecentList(const std::vector<std::string>& paths)
{
    GBookmarkFile* list = g_bookmark_file_new();
    for (const std::string& path : paths) {
        const std::string uri = GlibUri(path);
        g_bookmark_file_set_mime_type(list, uri.c_str(), "image/x-portable-pixmap");
        g_bookmark_file_add_application(list, uri.c_str(), "eog", "eog %u");
        g_bookmark_file_set_is_private(list, uri.c_str(), TRUE);
    }
    EXPECT_TRUE(g_bookmark_file_to_file(list, RecentList().c_str(), nullptr));
    g_bookmark_file_free(list);
}

// The URIs in the list, read by GLib; {"unreadable"} when it does not read.
std::vector<std::string> RecentUris()
{
    GBookmarkFile* list = g_bookmark_file_new();
    std::vector<std::string> uris;
    if (g_bookmark_file_load_from_file(list, RecentList().c_str(), nullptr)) {
        gsize count = 0;
        gchar** all = g_bookmark_file_get_uris(list, &count);
        for (gsize i = 0; i < count; ++i) {
            uris.emplace_back(all[i]);
            // What GTK shows of an entry is still there.
            gchar* exec = nullptr;
            EXPECT_TRUE(g_bookmark_file_get_application_info(list, all[i], "eog", &exec, nullptr, nullptr, nullptr));
            g_free(exec);
        }
        g_strfreev(all);
    } else {
        uris = {"unreadable"};
    }
    g_bookmark_file_free(list);
    std::sort(uris.begin(), uris.end());
    return uris;
}

// An entry of KDE's RecentDocuments, with the URL line as KDE writes it.
std::string KdeEntry(const std::string& name, const std::string& urlLine)
{
    const std::string folder = Env("XDG_DATA_HOME") + "/RecentDocuments";
    MakeFolders(folder);
    const std::string path = folder + "/" + name + ".desktop";
    testsupport::WriteFile(path, "[Desktop Entry]\nIcon=image-x-portable-pixmap\nName=" + name + "\nType=Link\n" +
                                     urlLine + "\nX-KDE-LastOpenedWith=gwenview\n");
    return path;
}

// Shreds the file as a run does and tells its traces; the texts told.
std::vector<std::string> ShredWithTraces(const std::vector<std::string>& paths, bool on = true)
{
    std::vector<std::string> told;
    app::Traces traces(kRecord, on, [&told](const std::string& text) { told.push_back(text); });
    for (const std::string& path : paths) {
        EXPECT_EQ(engine::ShredFile(path, kRecord), engine::SHRED_DONE) << path;
        traces.Shredded(path, false);
    }
    traces.Finish();
    return told;
}

struct NameCase
{
    const char* label;
    const char* name;
};

void PrintTo(const NameCase& names, std::ostream* out)
{
    *out << names.name;
}

class TracesOfAName : public ::testing::TestWithParam<NameCase>
{
};

// Every thumbnail of the file in every size and its failure entry, its entry in GTK's list and KDE's entry go; those
// of another file, a list's other entries, a file named like a thumbnail elsewhere in the cache, stay.
TEST_P(TracesOfAName, GoWithTheFileAndNothingElse)
{
    const testsupport::IsolatedEnvironment env;
    const std::string home = Env("HOME");
    MakeFolders(home + "/Pictures");
    const std::string picture = home + "/Pictures/" + GetParam().name;
    const std::string other = home + "/Pictures/other.ppm";
    MakePicture(picture);
    MakePicture(other);
    const std::string uri = GlibUri(picture);
    std::vector<std::string> gone = {Thumbnail(picture, "normal", 128, uri), Thumbnail(picture, "large", 256, uri),
                                     Thumbnail(picture, "x-large", 512, uri), Thumbnail(picture, "xx-large", 1024, uri),
                                     Thumbnail(picture, "fail/gnome-thumbnail-factory", 128, uri)};
    const std::vector<std::string> kept = {
        Thumbnail(other, "normal", 128, GlibUri(other)),
        Thumbnail(other, "fail/gnome-thumbnail-factory", 128, GlibUri(other)),
    };
    // A program of the cache that is no thumbnail folder holds a file of the same name: it is never looked at.
    MakeFolders(Env("XDG_CACHE_HOME") + "/viewer");
    const std::string elsewhere = Env("XDG_CACHE_HOME") + "/viewer/" + GlibThumbnailName(uri);
    testsupport::WriteFile(elsewhere, "another program's");
    WriteRecentList({other, picture, "/tmp/letter.txt"});
    gone.push_back(KdeEntry(GetParam().name, "URL[$e]=file:$HOME/Pictures/" + std::string(GetParam().name)));
    const std::string kdeOther = KdeEntry("other.ppm", "URL[$e]=file:$HOME/Pictures/other.ppm");
    struct stat before = {};
    ASSERT_EQ(::stat(RecentList().c_str(), &before), 0);

    EXPECT_EQ(ShredWithTraces({picture}), std::vector<std::string>());

    for (const std::string& path : gone)
        EXPECT_FALSE(testsupport::Exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(testsupport::Exists(path)) << path;
    EXPECT_EQ(testsupport::ReadFile(elsewhere), "another program's");
    EXPECT_TRUE(testsupport::Exists(kdeOther));
    EXPECT_EQ(RecentUris(), (std::vector<std::string>{"file:///tmp/letter.txt", GlibUri(other)}));
    // Written over the old file in place, not replaced by a new one.
    struct stat after = {};
    ASSERT_EQ(::stat(RecentList().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_LT(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(Traces, TracesOfAName,
                         ::testing::Values(NameCase{"plain", "holiday.ppm"},
                                           NameCase{"blanksAndUmlauts", "Ferien am Strand, Fähre #2.ppm"},
                                           NameCase{"semicolonAndBrackets", "shot;[1].ppm"}),
                         [](const ::testing::TestParamInfo<NameCase>& param) {
                             return std::string(param.param.label);
                         });

// The escaping that names thumbnails is GLib's, byte for byte; and those thumbnailers that leave ";", "[" and "]" as
// they are find theirs reached too.
TEST(Traces, NamesAreThoseOfTheThumbnailCache)
{
    for (const std::string& path :
         std::vector<std::string>{"/a/b.png", "/home/u/Ferien am Strand, Fähre #2.png",
                                  "/x/%41;[]?^`{|}~!$&'()*+,=@:", std::string("/bytes/\x01\x7f\xff")})
        EXPECT_EQ(app::FileUri(path), GlibUri(path)) << path;
    EXPECT_EQ(app::ThumbnailName("file:///a/b.png"), "8720a4ebc4221db40230aed45398c05e.png");

    const testsupport::IsolatedEnvironment env;
    const std::string picture = Env("HOME") + "/shot;[1].ppm";
    MakePicture(picture);
    const std::string kept = "file://" + Env("HOME") + "/shot;[1].ppm";
    const std::string thumbnail = Thumbnail(picture, "normal", 128, kept);
    EXPECT_EQ(ShredWithTraces({picture}), std::vector<std::string>());
    EXPECT_FALSE(testsupport::Exists(thumbnail));

    // Shredded through a link to its folder, a file thumbnailed under its folder's real path loses that thumbnail.
    MakeFolders(Env("HOME") + "/real");
    ASSERT_EQ(::symlink("real", (Env("HOME") + "/linked").c_str()), 0);
    MakePicture(Env("HOME") + "/real/p.ppm");
    const std::string real = Thumbnail(Env("HOME") + "/real/p.ppm", "large", 256, GlibUri(Env("HOME") + "/real/p.ppm"));
    EXPECT_EQ(ShredWithTraces({Env("HOME") + "/linked/p.ppm"}), std::vector<std::string>());
    EXPECT_FALSE(testsupport::Exists(real));
}

// KDE's entries as its versions write them: the home folder as $HOME or spelt out, with file: or file://, escaped or
// not. An entry whose URL asks for a command is never run, and matches nothing.
TEST(Traces, KdeEntriesInEveryFormGo)
{
    const testsupport::IsolatedEnvironment env;
    const std::string home = Env("HOME");
    const std::string picture = home + "/My Pictures/a b.ppm";
    MakeFolders(home + "/My Pictures");
    MakePicture(picture);
    const std::vector<std::string> gone = {
        KdeEntry("1", "URL[$e]=file:$HOME/My Pictures/a b.ppm"),
        KdeEntry("2", "URL[$e]=file://${HOME}/My%20Pictures/a%20b.ppm"),
        KdeEntry("3", "URL=file://" + home + "/My%20Pictures/a%20b.ppm"),
        KdeEntry("4", "URL=" + home + "/My Pictures/a\\sb.ppm"),
    };
    const std::vector<std::string> kept = {
        KdeEntry("5", "URL[$e]=file:$(touch " + home + "/ran)/My Pictures/a b.ppm"),
        KdeEntry("6", "URL=file:$HOME/My Pictures/a b.ppm"), // no expansion asked for: a folder named "$HOME"
        KdeEntry("7", "URL[$e]=file:$HOME/My Pictures/a b.ppm.old"),
    };
    testsupport::WriteFile(Env("XDG_DATA_HOME") + "/RecentDocuments/8.desktop.bak",
                           "[Desktop Entry]\nURL[$e]=file:$HOME/My Pictures/a b.ppm\n");

    EXPECT_EQ(ShredWithTraces({picture}), std::vector<std::string>());

    for (const std::string& path : gone)
        EXPECT_FALSE(testsupport::Exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(testsupport::Exists(path)) << path;
    EXPECT_TRUE(testsupport::Exists(Env("XDG_DATA_HOME") + "/RecentDocuments/8.desktop.bak"));
    EXPECT_FALSE(testsupport::Exists(home + "/ran"));
}

// Off, nothing is touched; a list that names none of the files is not written at all; one that cannot be written is
// told, left as it was, and the thumbnails go all the same.
TEST(Traces, ListsAreChangedOnlyWhereTheyNameAFileAndMayBe)
{
    const testsupport::IsolatedEnvironment env;
    const std::string home = Env("HOME");
    const std::vector<std::string> pictures = {home + "/a.ppm", home + "/b.ppm", home + "/c.ppm"};
    for (const std::string& picture : pictures)
        MakePicture(picture);
    const std::string thumbnail = Thumbnail(pictures[0], "normal", 128, GlibUri(pictures[0]));
    WriteRecentList({pictures[1], pictures[2]});
    const std::string list = testsupport::ReadFile(RecentList());
    const std::string kde = KdeEntry("c.ppm", "URL[$e]=file:$HOME/c.ppm");

    EXPECT_EQ(ShredWithTraces({pictures[0]}, false), std::vector<std::string>());
    EXPECT_TRUE(testsupport::Exists(thumbnail));
    EXPECT_EQ(testsupport::ReadFile(RecentList()), list);

    struct stat before = {};
    ASSERT_EQ(::stat(RecentList().c_str(), &before), 0);
    MakePicture(pictures[0]);
    EXPECT_EQ(ShredWithTraces({pictures[0]}), std::vector<std::string>());
    EXPECT_FALSE(testsupport::Exists(thumbnail));
    struct stat after = {};
    ASSERT_EQ(::stat(RecentList().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    // Without the rights that let root pass, a list of mode 0444 cannot be written.
    ASSERT_EQ(::chmod(RecentList().c_str(), 0444), 0);
    const std::string thumbnailC = Thumbnail(pictures[2], "large", 256, GlibUri(pictures[2]));
    const int code = testsupport::RunWithoutDacCapabilities([&] {
        const std::vector<std::string> told = ShredWithTraces({pictures[2]});
        if (told.size() != 1 || told[0].find(RecentList()) == std::string::npos)
            return 1;
        return testsupport::Exists(thumbnailC) || testsupport::Exists(kde) ? 2 : 0;
    });
    EXPECT_EQ(code, 0) << "1: the list was not told, 2: the other traces stayed";
    EXPECT_EQ(testsupport::ReadFile(RecentList()), list);

    // An entry that GLib would leave out when writing the list (it names no program) keeps the list as it is.
    ASSERT_EQ(::chmod(RecentList().c_str(), 0644), 0);
    const std::string bare = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
                             "<bookmark href=\"" +
                             GlibUri(home + "/other.txt") +
                             "\" added=\"2026-12-25T12:00:00Z\"/>\n"
                             "<bookmark href=\"" +
                             GlibUri(pictures[1]) + "\" added=\"2026-12-25T12:00:00Z\"/>\n</xbel>\n";
    testsupport::WriteFile(RecentList(), bare);
    const std::vector<std::string> told = ShredWithTraces({pictures[1]});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(RecentList()), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(RecentList()), bare);
}

// A Trash item's traces are those of the place it was thrown away from, which its info file gives; for the files
// in a trashed folder, that place with the rest of their path. A relative place is relative to the drive's root.
TEST(Traces, TrashEntriesReachTheirOriginalPlace)
{
    const testsupport::IsolatedEnvironment env;
    const testsupport::TempDir drive;
    const std::string home = Env("HOME");
    const std::string homeTrash = Env("XDG_DATA_HOME") + "/Trash";
    const std::string driveTrash = drive / (".Trash-" + std::to_string(::getuid()));
    const std::string sharedTrash = drive / (".Trash/" + std::to_string(::getuid()));
    for (const std::string& trash : {homeTrash, driveTrash, sharedTrash}) {
        MakeFolders(trash + "/files");
        MakeFolders(trash + "/info");
    }
    testsupport::WriteFile(homeTrash + "/info/p.ppm.trashinfo",
                           "[Trash Info]\nPath=" + GlibUri(home + "/Bilder/Strand ä.ppm").substr(7) +
                               "\nDeletionDate=2026-12-01T10:00:00\n");
    testsupport::WriteFile(driveTrash + "/info/Album.trashinfo",
                           "[Trash Info]\nPath=photos/Album\nDeletionDate=2026-12-01T10:00:00\n");
    testsupport::WriteFile(sharedTrash + "/info/q.ppm.trashinfo",
                           "[Trash Info]\nPath=q%20old.ppm\nDeletionDate=2026-12-01T10:00:00\n");
    EXPECT_EQ(app::TrashedFrom(homeTrash + "/files/p.ppm"), home + "/Bilder/Strand ä.ppm");
    EXPECT_EQ(app::TrashedFrom(driveTrash + "/files/Album/2026/x.ppm"), drive.path() + "/photos/Album/2026/x.ppm");
    EXPECT_EQ(app::TrashedFrom(sharedTrash + "/files/q.ppm"), drive.path() + "/q old.ppm");
    EXPECT_EQ(app::TrashedFrom(homeTrash + "/files/no info.ppm"), "");
    EXPECT_EQ(app::TrashedFrom(home + "/files/p.ppm"), "");

    // The run: the item, listed while its info file is there, then the item gone, then its info.
    const std::string item = homeTrash + "/files/p.ppm";
    const std::string inFolder = driveTrash + "/files/Album/2026/x.ppm";
    MakePicture(item);
    MakeFolders(driveTrash + "/files/Album/2026");
    MakePicture(inFolder);
    const std::string thumbnail = Thumbnail(item, "normal", 128, GlibUri(home + "/Bilder/Strand ä.ppm"));
    const std::string folderThumbnail =
        Thumbnail(inFolder, "large", 256, GlibUri(drive.path() + "/photos/Album/2026/x.ppm"));
    WriteRecentList({home + "/Bilder/Strand ä.ppm", home + "/kept.ppm"});
    {
        std::vector<std::string> told;
        app::Traces traces(kRecord, true, [&told](const std::string& text) { told.push_back(text); });
        for (const std::string& path : {item, inFolder}) {
            traces.Listed(path, true);
            ASSERT_EQ(engine::ShredFile(path, kRecord), engine::SHRED_DONE);
        }
        ASSERT_EQ(engine::ShredFile(homeTrash + "/info/p.ppm.trashinfo", kRecord), engine::SHRED_DONE);
        traces.Shredded(item, false);
        traces.Shredded(inFolder, false);
        traces.Finish();
        EXPECT_EQ(told, std::vector<std::string>());
    }
    EXPECT_FALSE(testsupport::Exists(thumbnail));
    EXPECT_FALSE(testsupport::Exists(folderThumbnail));
    EXPECT_EQ(RecentUris(), std::vector<std::string>{GlibUri(home + "/kept.ppm")});
}

// tarnwick-shred takes the traces with each file shredded, and leaves them with --keep-traces, with --keep (the file
// is still there) and with the setting off.
TEST(Traces, CommandLineTakesThemUnlessToldNot)
{
    const testsupport::IsolatedEnvironment env;
    const std::string home = Env("HOME");
    const auto run = [&](const std::vector<std::string>& options, bool setting) {
        MakeFolders(home + "/folder");
        const std::string picture = home + "/folder/pic.ppm";
        MakePicture(picture);
        const std::string thumbnail = Thumbnail(picture, "normal", 128, GlibUri(picture));
        WriteRecentList({picture, home + "/kept.ppm"});
        const std::string kde = KdeEntry("pic.ppm", "URL[$e]=file:$HOME/folder/pic.ppm");
        std::vector<std::string> argv = {TARNWICK_SHRED_PROGRAM, "--builtin", "1"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(home + "/folder");
        EXPECT_TRUE(app::CreateRegKeys());
        app::SetKeyValue(app::HKEY_LOCAL_MACHINE, app::kProductKey, "ShredTraces", std::string(setting ? "1" : "0"),
                         app::REG_SZ);
        const testsupport::ProgramResult result = testsupport::RunProgram(argv);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const bool gone = !testsupport::Exists(thumbnail) && !testsupport::Exists(kde) &&
                          RecentUris() == std::vector<std::string>{GlibUri(home + "/kept.ppm")};
        const bool kept = testsupport::Exists(thumbnail) && testsupport::Exists(kde) && RecentUris().size() == 2;
        testsupport::System("rm -rf '" + home + "/folder' '" + kde + "' '" + thumbnail + "'");
        return gone ? "gone" : kept ? "kept" : "some";
    };
    EXPECT_STREQ(run({}, true), "gone");
    EXPECT_STREQ(run({"--keep-traces"}, true), "kept");
    EXPECT_STREQ(run({"--keep"}, true), "kept");
    EXPECT_STREQ(run({}, false), "kept");
}

// With the home on an ext4 image, a folder of pictures shredded whole: afterwards the image holds nothing of the
// thumbnails' bytes and the pictures' names nowhere outside the journal, where before it held both (the control).
// The list shrinks by more than a block, so that the blocks it gives up would hold its old end.
TEST(TracesForensic, NothingOfTheThumbnailsOrTheNamesStaysOnTheDisk)
{
    const testsupport::IsolatedEnvironment env;
    testsupport::MountedFs fs = testsupport::MountedFs::LoopImage("mkfs.ext4 -q -F", 32 << 20);
    if (!fs.ok())
        GTEST_SKIP() << fs.reason();
    const std::string home = fs.path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    MakeFolders(home + "/Pictures");
    MakeFolders(home + "/.local/share");
    const std::string name = "Holiday-" + std::to_string(::getpid()) + "-QXZTRACE";
    std::vector<std::string> listed = {home + "/letter.txt", home + "/notes.txt"};
    std::vector<std::string> thumbnails;
    for (int k = 1; k <= 6; ++k) {
        const std::string picture = home + "/Pictures/" + name + "-" + std::to_string(k) + ".ppm";
        MakePicture(picture);
        listed.push_back(picture);
        KdeEntry(name + "-" + std::to_string(k) + ".ppm",
                 "URL[$e]=file:$HOME/Pictures/" + name + "-" + std::to_string(k) + ".ppm");
        if (k == 1) {
            const std::string uri = GlibUri(picture);
            thumbnails = {Thumbnail(picture, "normal", 128, uri), Thumbnail(picture, "large", 256, uri),
                          Thumbnail(picture, "fail/gnome-thumbnail-factory", 128, uri)};
        }
    }
    std::vector<std::string> markers;
    for (const std::string& thumbnail : thumbnails) {
        const std::string bytes = testsupport::ReadFile(thumbnail);
        ASSERT_GT(bytes.size(), 400u);
        markers.push_back(bytes.substr(bytes.size() / 2, 48));
    }
    WriteRecentList(listed);
    testsupport::WriteOut(fs);
    const testsupport::Ranges journal = testsupport::JournalOf(fs.image(), "ext4");
    {
        const std::string raw = testsupport::ReadFile(fs.image());
        for (const std::string& marker : markers)
            ASSERT_GT(testsupport::CountHits(raw, marker, journal).outside, 0) << "the control: a thumbnail's bytes";
        ASSERT_GE(testsupport::CountHits(raw, name, journal).outside, 18) << "the control: the names in the lists";
    }

    const testsupport::ProgramResult result =
        testsupport::RunProgram({TARNWICK_SHRED_PROGRAM, "--builtin", "1", home + "/Pictures"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(RecentUris(), (std::vector<std::string>{GlibUri(home + "/letter.txt"), GlibUri(home + "/notes.txt")}));
    ASSERT_TRUE(fs.Unmount());

    const std::string raw = testsupport::ReadFile(fs.image());
    for (size_t k = 0; k < markers.size(); ++k)
        EXPECT_EQ(testsupport::CountHits(raw, markers[k], journal).outside, 0) << thumbnails[k];
    EXPECT_EQ(testsupport::CountHits(raw, name, journal).outside, 0);
}

} // namespace
