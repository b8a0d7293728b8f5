// The render tool's run: its outputs prepared, the patterns drawn on them, the files written.
#include "render/Render.h"

#include "pattern/TickSequence.h"
#include "pattern/Tracer.h"
#include "platform/posix/PendingFile.h"
#include "render/FanOutSurface.h"
#include "render/PointsSurface.h"
#include "render/SvgSurface.h"
#include "startup/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace gyrelle::render {
namespace {

// Exit status shared by the failures here: a command line that parseCommand refuses and, through
// fail(), an output that cannot be written or a lack of memory.
constexpr int usageError = 2;

// Starts from the default settings and overrides only the two that the drawing carries. The
// surface is first used inside the loop, so a tick count of zero or less draws nothing.
void drawSeeded(const SeededDrawing& drawing, DrawingSurface& surface) {
    Settings settings = defaultSettings();
    settings.patternsBeforeErase = static_cast<double>(drawing.patternsBeforeErase);
    settings.colorChoice = static_cast<double>(drawing.colors);
    TickSequence sequence(drawing.seed, settings);
    for (long tick = 0; tick < drawing.ticks; ++tick) {
        sequence.tick(surface);
    }
}

// The scale is set before anything is traced, because the pattern's points are read in it: both
// axes run from -10 to 10, with (0, 0) in the middle.
void drawOne(const ExplicitDrawing& pattern, DrawingSurface& surface) {
    surface.setScale(-10, -10, 10, 10);
    surface.clear();
    tracePattern(surface, pattern);
}

std::string cannotWrite(const std::filesystem::path& path, const std::error_code& reason) {
    return "cannot write '" + path.string() + "': " + reason.message();
}

// Returns the status as well as printing the message, so a caller can end with "return fail(...)".
int fail(std::ostream& err, const std::string& message) {
    err << "gyrelle-render: " << message << '\n';
    return usageError;
}

// A null member means that output was not asked for. The files are declared first and so destroyed
// last: pointsSurface keeps a reference to the stream inside points and must go before it.
struct Outputs {
    std::unique_ptr<PendingFile> png, svg, points;
    std::unique_ptr<RasterPicture> raster;
    std::unique_ptr<SvgSurface> svgSurface;
    std::unique_ptr<PointsSurface> pointsSurface;
};

// Two spellings of one file, or a link and its target, would lose one output.
bool separateFiles(const Outputs& outputs, std::string& error) {
    std::vector<std::filesystem::path> seen;
    for (const PendingFile* file : {outputs.png.get(), outputs.svg.get(), outputs.points.get()}) {
        if (file == nullptr) {
            continue;
        }
        std::error_code ignored;
        // Symbolic links and dot parts are resolved before comparing, so with an existing
        // directory out, out/a.svg and out/./a.svg count as one file. The last part of the path
        // need not exist.
        auto path = std::filesystem::weakly_canonical(file->destination(), ignored);
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) {
            error = "each output needs a file of its own; " + file->destination().string() +
                    " is named twice";
            return false;
        }
        seen.push_back(std::move(path));
    }
    return true;
}

// Creates every requested file and surface before anything is drawn, so a bad path fails fast.
bool prepare(const RenderOptions& o, const PictureMaker& makePicture, Outputs& outputs,
             std::string& error) {
    // An empty path counts as success and leaves the file null, which the later steps read as "not
    // requested".
    const auto open = [&](const std::string& path, std::unique_ptr<PendingFile>& file) {
        if (path.empty()) {
            return true;
        }
        std::error_code failure;
        if (!(file = PendingFile::create(path, failure))) {
            error = cannotWrite(path, failure);
        }
        return file != nullptr;
    };
    // The chain stops at the first failure, whose message stays in error. separateFiles comes last
    // because it compares the files that the three calls opened.
    if (!open(o.pngPath, outputs.png) || !open(o.svgPath, outputs.svg) ||
        !open(o.pointsPath, outputs.points) || !separateFiles(outputs, error)) {
        return false;
    }
    if (outputs.png) {
        // Caught here rather than in runRender so that the message can give the picture's size.
        try {
            outputs.raster = makePicture(o.imageWidth, o.imageHeight);
        } catch (const std::bad_alloc&) {
            error = "not enough memory for a " + std::to_string(o.imageWidth) + "x" +
                    std::to_string(o.imageHeight) + " picture";
            return false;
        }
    }
    if (outputs.svg) {
        outputs.svgSurface = std::make_unique<SvgSurface>(o.imageWidth, o.imageHeight);
    }
    if (outputs.points) {
        // Points go to the file's stream while the drawing runs; the PNG and SVG are written out
        // only in finishAll.
        outputs.pointsSurface = std::make_unique<PointsSurface>(outputs.points->stream());
    }
    return true;
}

bool finishAll(Outputs& outputs, std::string& error) {
    if (outputs.raster && !outputs.raster->writePng(outputs.png->stream(), error)) {
        return false;
    }
    if (outputs.svgSurface) {
        outputs.svgSurface->write(outputs.svg->stream());
    }
    // Every file is complete on disk before the first one takes its target's name.
    const auto files = {outputs.png.get(), outputs.svg.get(), outputs.points.get()};
    // The outer loop is over the steps, so all files are closed before any is committed: if
    // closing the SVG fails, the PNG has not been renamed either. A failed commit, though, leaves
    // earlier commits in place.
    for (const auto step : {&PendingFile::close, &PendingFile::commit}) {
        for (PendingFile* file : files) {
            if (file == nullptr) {
                continue;
            }
            if (const std::error_code failure = (file->*step)()) {
                error = cannotWrite(file->target(), failure);
                return false;
            }
        }
    }
    return true;
}

int drawAndWrite(const RenderOptions& options, std::ostream& err, const PictureMaker& makePicture) {
    Outputs outputs;
    std::string error;
    if (!prepare(options, makePicture, outputs, error)) {
        return fail(err, error);
    }
    std::vector<DrawingSurface*> surfaces;
    if (outputs.raster) {
        surfaces.push_back(&outputs.raster->surface());
    }
    for (DrawingSurface* s : std::initializer_list<DrawingSurface*>{outputs.svgSurface.get(),
                                                                    outputs.pointsSurface.get()}) {
        if (s != nullptr) {
            surfaces.push_back(s);
        }
    }
    // Holds plain pointers into outputs, which must therefore outlive it.
    FanOutSurface all(std::move(surfaces));
    drawRequested(options, all);
    if (!finishAll(outputs, error)) {
        return fail(err, error);
    }
    return 0;
}

} // namespace

void drawRequested(const RenderOptions& options, DrawingSurface& surface) {
    surface.setDrawWidth(options.lineWidth);
    if (const auto* seeded = std::get_if<SeededDrawing>(&options.drawing)) {
        drawSeeded(*seeded, surface);
    } else {
        // std::get throws if the variant holds anything else, so a third kind of drawing needs its
        // own branch here.
        drawOne(std::get<ExplicitDrawing>(options.drawing), surface);
    }
}

int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
              const PictureMaker& makePicture) {
    const Command command = parseCommand(args);
    switch (command.action) {
    case Command::Action::ShowHelp:
        out << usageText();
        return 0;
    case Command::Action::ShowVersion:
        out << "gyrelle-render " << GYRELLE_VERSION << '\n' << copyrightLines;
        return 0;
    case Command::Action::Fail:
        err << "gyrelle-render: " << command.error << "\nTry 'gyrelle-render --help'.\n";
        return usageError;
    // Only this action goes on past the switch; the others return before any output file is
    // created.
    case Command::Action::Render:
        break;
    }
    try {
        return drawAndWrite(command.options, err, makePicture);
    } catch (const std::bad_alloc&) {
        // Every output unwound with its temporary file.
        return fail(err, "not enough memory for this drawing");
    }
}

} // namespace gyrelle::render
