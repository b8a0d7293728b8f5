#include "render/Render.h"

#include "render/SvgSurface.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <vector>

namespace gyrelle::render {
namespace {

namespace fs = std::filesystem;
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
        const RasterFactory factory = [rasterFails](int w, int h, std::string&) {
            return std::make_unique<FakeRaster>(w, h, rasterFails);
        };
        return runRender({args.begin(), args.end()}, out, err, factory);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::ostringstream out;
    std::ostringstream err;
};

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

TEST_F(RunRender, WithoutAPictureMakerAskingForPngIsAnError) {
    out.str("");
    err.str("");
    const std::vector<std::string> args{"--seed", "1", "-o", path("p.png")};
    EXPECT_EQ(runRender({args.begin(), args.end()}, out, err, RasterFactory{}), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot write PNG files"));
    EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(RunRender, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_THAT(out.str(), StartsWith("Usage: gyrelle-render"));
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_THAT(out.str(), StartsWith("gyrelle-render 1."));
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

// A FIFO (and, where we may make one, a device) is written in place, never replaced.
TEST_F(RunRender, AnOutputThatIsNoOrdinaryFileIsWrittenInPlace) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = readFile(folder / "fifo"); });
    const int status = run({"--kind", "outside", "--ring", "12", "--wheel", "12", "--pen", "1",
                            "--points", path("fifo")});
    reader.join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_THAT(received, StartsWith("0.45,0\n"));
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
    const RasterFactory noMemory = [](int, int, std::string&) -> std::unique_ptr<RasterPicture> {
        throw std::bad_alloc();
    };
    const std::vector<std::string> args{"--seed", "1", "--svg", path("p.svg"), "-o", path("p.png")};
    EXPECT_EQ(runRender({args.begin(), args.end()}, out, err, noMemory), 2);
    EXPECT_THAT(err.str(), HasSubstr("not enough memory"));
    EXPECT_THAT(entries(), IsEmpty());
}

} // namespace
} // namespace gyrelle::render
