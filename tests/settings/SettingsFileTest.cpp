// The settings file on any system: its load, its save and their failures, on the real file system.
#include "settings/SettingsFile.h"

#include "ports/SettingsFileSystem.h"
#include "settings/SettingsPrinting.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::StartsWith;

const SettingValue unset;
const std::string defaultLine = "300,10,0,1\r\n";

class SettingsFile : public TemporaryFolderTest {
protected:
    fs::path file() const { return folder / "gyrelle.ini"; }

    // A failure names the path and gives the system's reason.
    static void expectFailureNaming(const SaveResult& result, const fs::path& path) {
        EXPECT_TRUE(result.error);
        EXPECT_EQ(result.path, path);
        EXPECT_FALSE(result.replaced);
    }
};

TEST_F(SettingsFile, MissingFileGivesTheDefaultsAndWritesThem) {
    Settings settings;
    EXPECT_FALSE(loadSettings(settings, file()));
    EXPECT_EQ(settings, defaultSettings());
    EXPECT_EQ(readFile(file()), defaultLine);
}

TEST_F(SettingsFile, LoadKeepsAReadableFileAndReplacesAnUnreadableOne) {
    const struct {
        std::string contents;
        bool read;
        Settings expected;
        std::string contentsAfter;
    } cases[] = {
        {"401,8,,\r\n", true, {401, 8, unset, unset}, "401,8,,\r\n"},
        {"412,9,1,5\r\n", true, {412, 9, 1, 5}, "412,9,1,5\r\n"},
        {"\xEF\xBB\xBF"
         "412,9,1,5\r\n",
         true,
         {412, 9, 1, 5},
         "\xEF\xBB\xBF"
         "412,9,1,5\r\n"},
        {"250,5\r\n", false, defaultSettings(), defaultLine},
        {"300,ten,0,1\r\n", false, defaultSettings(), defaultLine},
        {"", false, defaultSettings(), defaultLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.contents));
        writeFile(file(), c.contents);
        Settings settings = {1, 2, 3, 4};
        EXPECT_EQ(loadSettings(settings, file()), c.read);
        EXPECT_EQ(settings, c.expected);
        EXPECT_EQ(readFile(file()), c.contentsAfter);
    }
}

// An editor that rewrites the file in place leaves it empty or half-written for a moment (150
// ms): a file that holds no settings line is read once more after that moment, and replaced by
// the defaults only if it still holds none. A missing or readable file is not waited on.
TEST_F(SettingsFile, AFileBeingRewrittenIsReadAgainBeforeTheDefaultsReplaceIt) {
    const Settings edited = {412, 9, 1, 5};
    const std::string editedLine = "412,9,1,5\r\n";
    const struct {
        std::string name;
        std::optional<std::string> before; // none: no file
        std::string afterTheMoment;
        int waits;
        bool read;
        std::string contentsAfter;
    } cases[] = {
        {"emptied, then written", "", editedLine, 1, true, editedLine},
        {"half written", "412,9", editedLine, 1, true, editedLine},
        {"still empty", "", "", 1, false, defaultLine},
        {"still not a settings line", "412,nine", "412,nine", 1, false, defaultLine},
        {"readable", editedLine, "", 0, true, editedLine},
        {"missing", std::nullopt, editedLine, 0, false, defaultLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        if (c.before) {
            writeFile(file(), *c.before);
        }
        std::vector<std::chrono::milliseconds> waits;
        Settings settings;
        EXPECT_EQ(loadSettings(settings, file(),
                               [&](std::chrono::milliseconds moment) {
                                   waits.push_back(moment);
                                   writeFile(file(), c.afterTheMoment);
                               }),
                  c.read);
        EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(c.waits, 150ms));
        EXPECT_EQ(settings, c.read ? edited : defaultSettings());
        EXPECT_EQ(readFile(file()), c.contentsAfter);
    }
}

// With no place for the file (no home folder at all), nothing is read or written anywhere, not
// in the current folder either.
TEST_F(SettingsFile, WithNoPathNothingIsReadOrWritten) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    writeFile(".gyrelle-ff.tmp", "x");
    fs::last_write_time(".gyrelle-ff.tmp",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    Settings settings = {1, 2, 3, 4};
    EXPECT_FALSE(
        loadSettings(settings, fs::path(), [](std::chrono::milliseconds) { FAIL() << "waited"; }));
    EXPECT_EQ(settings, defaultSettings());
    const SaveResult saved = savers(defaultSettings(), fs::path());
    EXPECT_EQ(saved.error, SettingsFileError::noPlace);
    EXPECT_FALSE(saved.replaced);
    std::error_code ignored; // the folder it ran in may be one this user cannot enter again
    fs::current_path(previous, ignored);
    EXPECT_THAT(entries(), ElementsAre(".gyrelle-ff.tmp"));
}

TEST_F(SettingsFile, FileBeyondTheSizeCapIsNotRead) {
    writeFile(file(), "401,8,1,2\r\n");
    fs::resize_file(file(), (std::uintmax_t{16} << 20) + 1); // sparse: cheap to make
    Settings settings;
    EXPECT_FALSE(loadSettings(settings, file()));
    EXPECT_EQ(settings, defaultSettings());
    EXPECT_EQ(readFile(file()), defaultLine);
}

TEST_F(SettingsFile, LoadFallsBackToDefaultsEvenWhenTheyCannotBeWritten) {
    const fs::path directory = folder / "directory.ini";
    fs::create_directory(directory);
    for (const fs::path& path : {folder / "missing" / "gyrelle.ini", directory}) {
        SCOPED_TRACE(path.string());
        Settings settings = {1, 2, 3, 4};
        EXPECT_FALSE(loadSettings(settings, path));
        EXPECT_EQ(settings, defaultSettings());
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_directory(directory));
}

TEST_F(SettingsFile, SavedUnsetValuesReadBackUnchanged) {
    const Settings saved = {401, 8, unset, unset};
    EXPECT_TRUE(savers(saved, file()).ok());
    EXPECT_EQ(readFile(file()), "401,8,,\r\n");
    Settings loaded;
    EXPECT_TRUE(loadSettings(loaded, file()));
    EXPECT_EQ(loaded, saved);
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

TEST_F(SettingsFile, SaveReplacesTheOldFileAndKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permission bits";
#else
    // The usual umask, which would take the group's write permission from a file made anew.
    const mode_t oldMask = ::umask(022);
    using P = fs::perms;
    for (const fs::perms perms :
         {P::owner_read | P::owner_write,
          P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read,
          P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
              P::others_write}) {
        SCOPED_TRACE(static_cast<int>(perms));
        writeFile(file(), "1,2,3,4,and a long tail that must not survive\r\n");
        fs::permissions(file(), perms);
        EXPECT_TRUE(savers(defaultSettings(), file()).ok());
        EXPECT_EQ(readFile(file()), defaultLine);
        EXPECT_EQ(fs::status(file()).permissions(), perms);
    }
    ::umask(oldMask);
#endif
}

TEST_F(SettingsFile, SaveFailureNamesThePath) {
    writeFile(folder / "plain", "");
    std::vector<fs::path> paths = {folder / "missing" / "gyrelle.ini",
                                   folder / "plain" / "gyrelle.ini"};
#ifndef _WIN32 // symbolic links need privileges there, and the C++ library cannot make them
    fs::create_symlink("loop-b.ini", folder / "loop-a.ini");
    fs::create_symlink("loop-a.ini", folder / "loop-b.ini");
    paths.push_back(folder / "loop-a.ini");
#endif
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        expectFailureNaming(savers(defaultSettings(), path), path);
    }
#ifdef _WIN32
    EXPECT_THAT(entries(), ElementsAre("plain"));
#else
    EXPECT_THAT(entries(), ElementsAre("loop-a.ini", "loop-b.ini", "plain"));
#endif
}

TEST_F(SettingsFile, FailedReplaceLeavesTheOldEntryAndNoTemporaryFile) {
    // The new file is written, but renaming it over a directory fails.
    fs::create_directory(file());
    writeFile(file() / "inside", "kept");
    expectFailureNaming(savers(defaultSettings(), file()), file());
    EXPECT_EQ(readFile(file() / "inside"), "kept");
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

TEST_F(SettingsFile, FailedSaveInAnUnwritableFolderLeavesTheOldFile) {
    writeFile(file(), "401,8,,\r\n");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(folder / "probe")) {
        fs::permissions(folder, fs::perms::owner_all);
        GTEST_SKIP() << "permission bits do not bind this user (root)";
    }
    expectFailureNaming(savers(defaultSettings(), file()), file());
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(file()), "401,8,,\r\n");
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

TEST_F(SettingsFile, SaveThroughSymbolicLinksWritesTheTargetAndKeepsTheLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges there, and the C++ library cannot make them";
#endif
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "settings.ini";
    const struct {
        std::string name;
        std::vector<std::pair<fs::path, fs::path>> links; // link, what it points to
    } cases[] = {
        {"relative", {{folder / "gyrelle.ini", "real/settings.ini"}}},
        {"absolute", {{folder / "gyrelle.ini", target}}},
        {"chain",
         {{folder / "gyrelle.ini", "real/step.ini"},
          {folder / "real" / "step.ini", "settings.ini"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links) {
            fs::create_symlink(to, link);
        }
        EXPECT_TRUE(savers({412, 9, 1, 5}, file()).ok());
        EXPECT_EQ(readFile(target), "412,9,1,5\r\n");
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), to);
            fs::remove(link);
        }
        fs::remove(target);
        EXPECT_TRUE(fs::is_empty(folder / "real"));
    }
}

// A save's new file ten minutes old is left over, whoever made it (another machine sharing
// the home, an earlier version); a younger one may belong to a save still under way there.
TEST_F(SettingsFile, ASaveRemovesOnlyLeftoversNoSaveCanStillBeWriting) {
    const std::string elsewhere = "0123456789abcdef-1f"; // a process of another machine
    std::vector<std::string> alive = {"gyrelle.ini"};
    // A save of this very process, were one under way, is alive.
    if (const std::string tag = processTag(); !tag.empty()) {
        writeFile(folder / (".gyrelle-a7-" + tag + ".tmp"), "x");
        alive.push_back(".gyrelle-a7-" + tag + ".tmp");
    }
    const std::vector<std::string> kept = writeLeftovers(
        {
            {".gyrelle-5e1007b549076dfd.tmp", 11min, true},
            {".gyrelle-ff.tmp", 11min, true},
            {".gyrelle-5e1007b549076dfe-" + elsewhere + ".tmp", 11min, true},
            {".gyrelle-a1.tmp", 0min, false},
            {".gyrelle-a2.tmp", 9min, false},
            {".gyrelle-a3-" + elsewhere + ".tmp", 0min, false},
            {".gyrelle-a4-" + elsewhere + ".tmp", 9min, false},
            {".gyrelle-notes.tmp", 60min, false},
            {".gyrelle-.tmp", 60min, false},
            {".gyrelle-a5-.tmp", 60min, false},
            {".gyrelle-render-a6.part", 60min, false},
            {"gyrelle.ini.bak", 60min, false},
        },
        alive);
    ASSERT_TRUE(savers(defaultSettings(), file()).ok());
    EXPECT_EQ(entries(), kept);
}

// The new file is made exclusively: a file that already has its name is someone else's and
// stays as it was (the C runtime's "x" is ignored on Windows, so this holds the seam to it).
TEST_F(SettingsFile, TheNewFileIsMadeExclusively) {
    writeFile(file(), "401,8,,\r\n");
    writeFile(folder / "taken", "not ours");
    fs::path failedFile;
    EXPECT_EQ(replaceFile(file(), folder / "taken", "412,9,1,5\r\n", failedFile),
              std::errc::file_exists);
    EXPECT_EQ(readFile(folder / "taken"), "not ours");
    EXPECT_EQ(readFile(file()), "401,8,,\r\n");
}

// A file another program holds open (the C runtime shares it for reading and writing, not for
// deletion): Windows will not replace it, and the message gives the system's own text for a
// file in use, not a refused access. POSIX replaces the name; the reader keeps the old file.
TEST_F(SettingsFile, AFileHeldOpenByAnotherProgram) {
    writeFile(file(), "401,8,,\r\n");
    std::ifstream held(file(), std::ios::binary);
    ASSERT_TRUE(held.is_open());
    const SaveResult saved = savers({412, 9, 1, 5}, file());
#ifdef _WIN32
    expectFailureNaming(saved, file());
    EXPECT_EQ(saved.error, std::error_code(32, std::system_category())); // ERROR_SHARING_VIOLATION
    held.close();
    EXPECT_EQ(readFile(file()), "401,8,,\r\n");
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
#else
    EXPECT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "401,8,,\r\n");
    EXPECT_EQ(readFile(file()), "412,9,1,5\r\n");
#endif
}

// Where the tests run as root, permission bits do not bind; the Windows read-only attribute
// binds everyone. Elsewhere the unprivileged cases cover it.
TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced) {
#ifndef _WIN32
    GTEST_SKIP() << "covered as an unprivileged user with the other protected files";
#endif
    writeFile(file(), "401,8,,\r\n");
    fs::permissions(file(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const SaveResult saved = savers(defaultSettings(), file());
    expectFailureNaming(saved, file());
    EXPECT_EQ(saved.error, SettingsFileError::readOnly);
    Settings settings;
    EXPECT_TRUE(loadSettings(settings, file()));
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readFile(file()), "401,8,,\r\n");
}

} // namespace
} // namespace gyrelle
