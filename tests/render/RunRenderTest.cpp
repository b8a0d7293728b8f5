// The render tool run on the real file system: its outputs, their replacement and failures.
#include "render/Render.h"

#include "posix/SharedFolder.h"
#include "render/SvgSurface.h"
#include "settings/WriterTags.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gyrelle::render {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A stand-in for the PNG picture: draws into an SVG surface and writes that, or fails.
class FakeRaster final : public RasterPicture {
public:
    FakeRaster(int width, int height, bool failWriting)
        : surface_(width, height), failWriting_(failWriting) {}
    DrawingSurface& surface() override { return surface_; }
    bool writePng(std::ostream& out, std::string& error) override {
        if (failWriting_) {
            out << "half a picture";
            error = "the encoder gave up";
            return false;
        }
        surface_.write(out);
        return true;
    }

private:
    SvgSurface surface_;
    bool failWriting_;
};

// Runs the tool on a fresh folder of the real file system.
class RunRender : public TemporaryFolderTest {
protected:
    int run(const std::vector<std::string>& args, bool rasterFails = false) {
        out.str("");
        err.str("");
        const PictureMaker factory = [rasterFails](int w, int h) {
            return std::make_unique<FakeRaster>(w, h, rasterFails);
        };
        return runRender({args.begin(), args.end()}, out, err, factory);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::ostringstream out;
    std::ostringstream err;
};

// All a descriptor gives until its end.
std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

TEST_F(RunRender, WritesEveryOutputAndNothingElse) {
    ASSERT_EQ(run({"--kind", "outside", "--ring", "12", "--wheel", "12", "--pen", "1", "-o",
                   path("p.png"), "--svg", path("p.svg"), "--points", path("p.txt")}),
              0)
        << err.str();
    EXPECT_THAT(err.str(), IsEmpty());
    EXPECT_EQ(entries(), (std::vector<std::string>{"p.png", "p.svg", "p.txt"}));
    EXPECT_THAT(readFile(path("p.svg")), HasSubstr("<polyline stroke=\"#ffffff\""));
    const std::string points = readFile(path("p.txt"));
    EXPECT_THAT(points, StartsWith("0.45,0\n"));
    EXPECT_EQ(std::count(points.begin(), points.end(), '\n'), 252);
}

TEST_F(RunRender, ReplacesAnOlderFileOnlyWhenDone) {
    std::ofstream(path("old.svg")) << "old";
    ASSERT_EQ(run({"--seed", "1", "--svg", path("old.svg")}), 0) << err.str();
    EXPECT_THAT(readFile(path("old.svg")), StartsWith("<?xml"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"old.svg"}));
}

// A failure leaves no file at all behind, not even the outputs that could have been written.
TEST_F(RunRender, FailuresExitWithTwoAndWriteNothing) {
    std::ofstream(path("plain-file")) << "x";
    const std::string good = path("good.svg");
    const struct {
        std::vector<std::string> args;
        bool rasterFails;
        std::string message;
    } cases[] = {
        {{"--seed", "1", "--ring", "12", "--svg", good}, false, "cannot be combined"},
        {{"--seed", "1", "--svg", good, "--points", path("missing/p.txt")},
         false,
         "cannot write '" + path("missing/p.txt") + "': No such file or directory"},
        {{"--seed", "1", "--svg", good, "--points", path("plain-file/p.txt")},
         false,
         "Not a directory"},
        {{"--seed", "1", "--svg", good, "--points", folder.string()}, false, "names a folder"},
        {{"--seed", "1", "--svg", good, "-o", path("p.png")}, true, "the encoder gave up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.args, c.rasterFails), 2);
        EXPECT_THAT(err.str(), StartsWith("gyrelle-render: "));
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        EXPECT_THAT(out.str(), IsEmpty());
        EXPECT_EQ(entries(), (std::vector<std::string>{"plain-file"}));
    }
}

// The tool's own picture, with no toolkit: a PNG file of the size asked for (its pixels are
// checked against the saver's surface through the real executable, in PngTest).
TEST_F(RunRender, TheToolsOwnPictureIsAPngOfTheSizeAskedFor) {
    const std::vector<std::string> args{"--seed", "1", "--size", "300x200", "-o", path("p.png")};
    ASSERT_EQ(runRender({args.begin(), args.end()}, out, err), 0) << err.str();
    const std::string png = readFile(path("p.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The header chunk: its length, its name, then width and height in four bytes each.
    EXPECT_EQ(png.substr(8, 16), std::string("\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8", 16));
    EXPECT_EQ(entries(), (std::vector<std::string>{"p.png"}));
}

TEST_F(RunRender, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_THAT(out.str(), StartsWith("Usage: gyrelle-render"));
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_THAT(out.str(), StartsWith("gyrelle-render 1."));
    EXPECT_THAT(out.str(),
                EndsWith("\nMIT License: free to use, change and share; it comes with no "
                         "warranty.\n"));
    EXPECT_THAT(err.str(), IsEmpty());
}

TEST_F(RunRender, OneFileByTwoSpellingsOrThroughALinkIsRefused) {
    fs::create_symlink("x.svg", folder / "link.txt");
    fs::create_directory(folder / "sub");
    const std::vector<std::string> twice[] = {
        {"--svg", path("x.svg"), "--points", (folder / "." / "x.svg").string()},
        {"--svg", path("x.svg"), "--points", path("link.txt")},
        {"-o", path("x.svg"), "--points", path("sub/../x.svg")},
    };
    for (const auto& outputs : twice) {
        std::vector<std::string> args{"--seed", "1"};
        args.insert(args.end(), outputs.begin(), outputs.end());
        EXPECT_EQ(run(args), 2) << outputs.back();
        EXPECT_THAT(err.str(), HasSubstr("each output needs a file of its own"));
        EXPECT_EQ(entries(), (std::vector<std::string>{"link.txt", "sub"}));
    }
}

TEST_F(RunRender, ALinkIsWrittenThroughAndAnyLegalNameWorks) {
    fs::create_directory(folder / "real");
    fs::create_symlink("real/target.svg", folder / "link.svg");
    const std::string longName = std::string(240, 'n') + ".txt"; // 244 characters
    ASSERT_EQ(run({"--seed", "1", "--svg", path("link.svg"), "--points", path(longName)}), 0)
        << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
    EXPECT_THAT(readFile(folder / "real" / "target.svg"), StartsWith("<?xml"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.svg", longName, "real"}));
}

// A FIFO (and, where we may make one, a device) is written in place as a stream, never
// replaced. A FIFO that no program reads is refused at once: waiting for a reader could be
// waiting for ever.
TEST_F(RunRender, AnOutputThatIsNoOrdinaryFileIsWrittenInPlace) {
    alarm(20); // a run that waits for a reader would hang the test for good: end it instead
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const std::vector<std::string> points = {"--kind", "outside", "--ring", "12",      "--wheel",
                                             "12",     "--pen",   "1",      "--points"};
    std::vector<std::string> args = points;
    args.push_back(path("fifo"));
    EXPECT_EQ(run(args), 2);
    EXPECT_EQ(err.str(), "gyrelle-render: cannot write '" + path("fifo") +
                             "': no program is reading from it\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"fifo"}));

    // The reader there first, as `cat fifo &` before the run.
    const int reading = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    ASSERT_EQ(fcntl(reading, F_SETFL, 0), 0);
    // A reader with no writer yet would read the end at once: a writer of the test's own
    // holds the FIFO open until the run is over.
    const int holding = ::open(path("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holding, 0);
    std::string received;
    std::thread reader([&] { received = readAll(reading); });
    const int status = run(args);
    ::close(holding);
    reader.join();
    ::close(reading);
    alarm(0);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_THAT(received, StartsWith("0.45,0\n"));
    EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), 252);
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));

    if (mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "making devices needs root";
    }
    EXPECT_EQ(run({"--seed", "1", "--svg", path("null")}), 0) << err.str();
    EXPECT_TRUE(fs::is_character_file(folder / "null"));
    // A full disk: the message names the file that filled it, with the system's reason.
    EXPECT_EQ(run({"--seed", "1", "--svg", path("good.svg"), "--points", path("full")}), 2);
    EXPECT_THAT(err.str(),
                HasSubstr("cannot write '" + path("full") + "': No space left on device"));
    EXPECT_TRUE(fs::is_character_file(folder / "full"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"fifo", "full", "null"}));
}

TEST_F(RunRender, WantOfMemoryIsExitTwoAndLeavesNoFile) {
    const PictureMaker noMemory = [](int, int) -> std::unique_ptr<RasterPicture> {
        throw std::bad_alloc();
    };
    const std::vector<std::string> args{"--seed", "1", "--svg", path("p.svg"), "-o", path("p.png")};
    EXPECT_EQ(runRender({args.begin(), args.end()}, out, err, noMemory), 2);
    EXPECT_THAT(err.str(), HasSubstr("not enough memory"));
    EXPECT_THAT(entries(), IsEmpty());
}

// A file its user could not write in place is not replaced either, though the folder lets
// its user make and rename files (writable by all, not sticky): as the settings are.
TEST_F(RunRender, AFileItsUserMayNotWriteIsRefused) {
    using P = fs::perms;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(folder.c_str(), gyrelle::testing::nobody, gyrelle::testing::nobody), 0);
    }
    fs::permissions(folder, P::all);
    const struct {
        std::string name;
        fs::perms perms;
        bool ownedByUser;
    } cases[] = {
        {"own, read-only", P::owner_read | P::group_read | P::others_read, true},
        {"another's, read-only", P::owner_read | P::group_read | P::others_read, false},
        {"another's, written by its owner", P::owner_read | P::owner_write | P::others_read, false},
    };
    const std::string output = path("out.svg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ownedByUser && !root) {
            continue; // only root can make a file of someone else's
        }
        std::ofstream(output) << "old";
        if (c.ownedByUser && root) {
            ASSERT_EQ(chown(output.c_str(), gyrelle::testing::nobody, gyrelle::testing::nobody), 0);
        }
        fs::permissions(output, c.perms);
        struct stat before = {};
        ASSERT_EQ(::stat(output.c_str(), &before), 0);
        EXPECT_TRUE(gyrelle::testing::inChildAsUnprivilegedUser([&] {
            return run({"--seed", "1", "--svg", output}) == 2 &&
                   err.str() ==
                       "gyrelle-render: cannot write '" + output + "': Permission denied\n" &&
                   out.str().empty();
        }));
        struct stat after = {};
        ASSERT_EQ(::stat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(readFile(output), "old");
        EXPECT_EQ(entries(), (std::vector<std::string>{"out.svg"}));
        fs::remove(output);
    }
}

// A replaced file keeps its permissions, as a saved settings file does, whatever the umask
// would give a new one; read and write for its owner at least.
TEST_F(RunRender, AReplacedFileKeepsItsPermissions) {
    using P = fs::perms;
    const mode_t oldMask = ::umask(022);
    const struct {
        fs::perms before;
        bool anothers;
        fs::perms after;
    } cases[] = {
        {P::owner_read | P::owner_write, false, P::owner_read | P::owner_write},
        {P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
             P::others_write,
         true, // another user's, shared with all
         P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
             P::others_write},
        {P::owner_read | P::owner_write | P::group_read, false,
         P::owner_read | P::owner_write | P::group_read},
        {P::owner_write | P::group_write | P::others_write, false,
         P::owner_read | P::owner_write | P::group_write | P::others_write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        if (c.anothers && geteuid() != 0) {
            continue; // only root can make a file of someone else's
        }
        std::ofstream(path("out.svg")) << "old";
        if (c.anothers) {
            ASSERT_EQ(
                chown(path("out.svg").c_str(), gyrelle::testing::nobody, gyrelle::testing::nobody),
                0);
        }
        fs::permissions(path("out.svg"), c.before);
        ASSERT_EQ(run({"--seed", "1", "--svg", path("out.svg")}), 0) << err.str();
        EXPECT_THAT(readFile(path("out.svg")), StartsWith("<?xml"));
        EXPECT_EQ(fs::status(path("out.svg")).permissions(), c.after);
        fs::remove(path("out.svg"));
    }
    ::umask(oldMask);
}

// A link another user planted in a folder anyone may write and only owners may delete from
// (/tmp) is not followed, as Linux's protected links have it: another's link there must not
// make a run replace a file of its user's. A link of the run's own user there is followed.
TEST_F(RunRender, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links of another user's take root to make";
    }
    writeFile(folder / "victim.txt", "mine");
    const gyrelle::testing::SharedFolder shared(folder, geteuid());
    ASSERT_TRUE(shared.made());
    ASSERT_TRUE(shared.plantLink("out.png", folder / "victim.txt", gyrelle::testing::nobody));
    const std::string output = (shared.path() / "out.png").string();
    EXPECT_EQ(run({"--seed", "1", "--size", "64x48", "-o", output}), 2);
    EXPECT_EQ(err.str(), "gyrelle-render: cannot write '" + output + "': Permission denied\n");
    EXPECT_EQ(readFile(folder / "victim.txt"), "mine");
    EXPECT_TRUE(fs::is_symlink(output));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared.path()), {}), 1); // no part file

    fs::remove(output);
    ASSERT_TRUE(shared.plantLink("out.png", folder / "victim.txt", geteuid()));
    EXPECT_EQ(run({"--seed", "1", "--size", "64x48", "-o", output}), 0) << err.str();
    EXPECT_THAT(readFile(folder / "victim.txt"), StartsWith("<?xml")); // the fake PNG: an SVG
}

// A part file stays while the run that writes it is running on this system, however long it
// has been running or stopped, and whoever's it is (another user's answers EPERM); it goes
// once that run has ended. A part file of a run of another system goes only once a day old.
// Run as an unprivileged user, so that a process of another user is one.
TEST_F(RunRender, APartFileStaysWhileItsRunIsRunning) {
    using namespace std::chrono_literals;
    using namespace gyrelle::testing;
    ASSERT_FALSE(thisSystem().empty()) << "Linux names its boots";
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
    }
    const auto part = [](const std::string& tag) { return ".gyrelle-render-a1-" + tag + ".part"; };
    const std::vector<std::string> kept =
        writeLeftovers(livenessRows<Leftover>(part, 24h), {"out.svg"});
    EXPECT_TRUE(inChildAsUnprivilegedUser([&] {
        return run({"--seed", "1", "--svg", path("out.svg")}) == 0;
    }));
    EXPECT_EQ(entries(), kept);
}

// A part file a day old is left over, whoever made it (another machine, an earlier version);
// a younger one may belong to a long drawing still under way there.
TEST_F(RunRender, ARunRemovesOnlyPartFilesNoRunCanStillBeWriting) {
    using namespace std::chrono_literals;
    const std::string elsewhere = "0123456789abcdef-1f"; // a process of another machine
    const std::vector<std::string> kept = writeLeftovers(
        {
            {".gyrelle-render-12345678904000000000.part", 25h, true},
            {".gyrelle-render-a1-" + elsewhere + ".part", 25h, true},
            {".gyrelle-render-1234.part", 23h, false},
            {".gyrelle-render-a2-" + elsewhere + ".part", 0h, false},
            {".gyrelle-render-a3-" + elsewhere + ".part", 23h, false},
            {".gyrelle-render-notes.part", 48h, false},
            {".gyrelle-1f.tmp", 48h, false}, // the settings' own, not the render's
        },
        {"out.svg"});
    ASSERT_EQ(run({"--seed", "1", "--svg", path("out.svg")}), 0) << err.str();
    EXPECT_EQ(entries(), kept);
}

} // namespace
} // namespace gyrelle::render
