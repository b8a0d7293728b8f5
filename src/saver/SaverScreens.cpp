// The saver's windows, its picture and the way a tick reaches the screen, on every platform.
#include "saver/SaverScreens.h"

#include "raster/TrimmedTiles.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>
#include <stdexcept>
#include <utility>

namespace gyrelle {
namespace {

void fill(const Framebuffer& framebuffer, std::uint32_t pixel) {
    for (int y = 0; y < framebuffer.height; ++y) {
        std::uint32_t* row = framebuffer.pixels + y * framebuffer.stridePixels;
        std::fill(row, row + framebuffer.width, pixel);
    }
}

void copyInto(const Framebuffer& framebuffer, const std::vector<std::uint32_t>& picture) {
    const std::uint32_t* from = picture.data();
    for (int y = 0; y < framebuffer.height; ++y, from += framebuffer.width) {
        std::copy_n(from, framebuffer.width, framebuffer.pixels + y * framebuffer.stridePixels);
    }
}

} // namespace

// Keeps the pen's width and the scale when the pixels move to a buffer of another stride, and
// draws nothing while the picture has no size or there is no memory to draw it with.
class SaverScreens::PictureSurface final : public DrawingSurface {
public:
    explicit PictureSurface(Color background) : background_(background) {}

    void drawOn(std::uint32_t* pixels, const PictureSize& size, std::ptrdiff_t stridePixels) {
        if (size.width <= 0 || size.height <= 0) {
            pixels_.reset();
            return;
        }
        if (pixels_ && size_ == size && stride_ == stridePixels) {
            pixels_->setPixels(pixels);
            return;
        }
        try {
            pixels_.emplace(pixels, size.width, size.height, stridePixels, size.pixelRatio,
                            background_);
        } catch (const std::bad_alloc&) {
            return; // no room to draw: nothing is, as without pixels
        }
        size_ = size;
        stride_ = stridePixels;
        pixels_->setDrawWidth(width_);
        if (scale_) {
            pixels_->setScale((*scale_)[0], (*scale_)[1], (*scale_)[2], (*scale_)[3]);
        }
    }
    // The pixels are all background: the next clear fills only what is drawn from now on.
    void assumeCleared() {
        if (pixels_) {
            pixels_->assumeCleared();
        }
    }
    ChangedArea takeChanged() { return pixels_ ? pixels_->takeChanged() : ChangedArea{}; }

    void setScale(double x1, double y1, double x2, double y2) override {
        scale_ = {x1, y1, x2, y2};
        if (pixels_) {
            pixels_->setScale(x1, y1, x2, y2);
        }
    }
    void clear() override {
        if (pixels_) {
            pixels_->clear();
        }
    }
    void plotPoint(float x, float y, Color color) override {
        if (pixels_) {
            pixels_->plotPoint(x, y, color);
        }
    }
    void lineTo(float x, float y, Color color) override {
        if (pixels_) {
            pixels_->lineTo(x, y, color);
        }
    }
    void linesTo(std::span<const LogicalPoint> points, Color color) override {
        if (pixels_) {
            pixels_->linesTo(points, color);
        }
    }
    void setDrawWidth(int width) override {
        width_ = width;
        if (pixels_) {
            pixels_->setDrawWidth(width);
        }
    }

private:
    Color background_;
    std::optional<PixelSurface> pixels_;
    PictureSize size_;
    std::ptrdiff_t stride_ = 0;
    int width_ = 1;
    std::optional<std::array<double, 4>> scale_;
};

SaverScreens::SaverScreens(SaverWindows& windows, Module11& module, const SaverServices& services,
                           std::filesystem::path settingsPath, const WindowDesign& design)
    : port_(windows), design_(design), background_(colorPixel(design.backColor)),
      surface_(std::make_unique<PictureSurface>(design.backColor)),
      saver_(module,
             {*surface_, services.random, services.cursor, services.process, services.timer},
             std::move(settingsPath)) {}

SaverScreens::~SaverScreens() {
    for (const WindowId window : windows_) {
        port_.destroy(window);
    }
}

void SaverScreens::open() {
    monitors_ = port_.monitors();
    layout_ = layOutDisplays(monitors_);
    newPicture();
    if (const auto pointer = port_.pointer()) {
        saver_.setPointerBaseline(*pointer);
    }
    // As the design has it, the load sequence runs before the window shows: the settings are
    // loaded (a bad file replaced) and the cursor hidden by the time a window appears.
    saver_.Form_Load();
    patternWindow_ = port_.create(design_, pictureArea());
    windows_.assign(1, patternWindow_);
    openBlackWindows();
    port_.raise(patternWindow_);
}

// Drawn straight into the framebuffer, a tick copies nothing: it presents the tiles it
// touched, each cut down to the pieces it holds.
void SaverScreens::tick() {
    const std::optional<Framebuffer> framebuffer = openFramebuffer();
    const bool whole = framebuffer && adopt(*framebuffer);
    saver_.Timer1_Timer();
    const ChangedArea changed = surface_->takeChanged();
    if (!framebuffer) {
        return;
    }
    if (whole) {
        presentAll();
        return;
    }
    drawing_ = false;
    std::vector<PixelRect> rects = trimmedTiles(changed);
    ++heldTicks_;
    if (!presentDue()) {
        held_.insert(held_.end(), rects.begin(), rects.end());
        port_.present(patternWindow_, {});
        return;
    }
    if (!held_.empty()) {
        rects.insert(rects.begin(), held_.begin(), held_.end());
        held_.clear();
    }
    heldTicks_ = 0;
    port_.present(patternWindow_, rects);
}

// Whether the ticks since the last present span a refresh of the displays.
bool SaverScreens::presentDue() const {
    const int interval = saver_.interval();
    return interval <= 0 || heldTicks_ * double(interval) >= port_.refreshMs();
}

// Monitors may overlap (mirrored ones, or two heads at 0,0 on one X screen): the pattern
// window goes above the black ones, made after it.
void SaverScreens::displaysChanged() {
    if (drawing_) {
        drawing_ = false;
        port_.present(patternWindow_, {});
    }
    monitors_ = port_.monitors();
    layout_ = saver_.displaysChanged(monitors_, port_.pointer());
    closeBlackWindows();
    port_.move(patternWindow_, pictureArea());
    newPicture();
    openBlackWindows();
    port_.raise(patternWindow_);
}

void SaverScreens::exposed(WindowId window) {
    if (window != patternWindow_ || drawing_) {
        return;
    }
    if (const std::optional<Framebuffer> framebuffer = openFramebuffer()) {
        adopt(*framebuffer);
        presentAll();
    }
}

bool SaverScreens::isOurs(WindowId window) const {
    return window != 0 && std::ranges::find(windows_, window) != windows_.end();
}

ScreenRect SaverScreens::pictureArea() const {
    return layout_.pictureOn ? monitors_[*layout_.pictureOn].area : ScreenRect{};
}

void SaverScreens::openBlackWindows() {
    for (const std::size_t index : layout_.windowed) {
        if (index != layout_.pictureOn) {
            windows_.push_back(port_.create(design_, monitors_[index].area));
        }
    }
}

void SaverScreens::closeBlackWindows() {
    for (std::size_t i = 1; i < windows_.size(); ++i) {
        port_.destroy(windows_[i]);
    }
    windows_.resize(1);
}

// A picture of the background, in pixels of the screens' own until a framebuffer takes it.
// Without memory for them nothing is drawn until then; it never throws, as a display change may
// run inside a window procedure, which no exception may leave.
void SaverScreens::newPicture() {
    const PictureSize& size = layout_.picture;
    const bool empty = size.width <= 0 || size.height <= 0;
    ownPixels_ = {};
    held_.clear(); // of the picture before
    heldTicks_ = 0;
    try {
        ownPixels_.assign(empty ? 0 : std::size_t(size.width) * std::size_t(size.height),
                          background_);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    drawnIn_ = nullptr;
    const PictureSize drawn = ownPixels_.empty() ? PictureSize{0, 0, size.pixelRatio} : size;
    surface_->drawOn(ownPixels_.data(), drawn, size.width);
    surface_->assumeCleared();
}

// The pattern window's framebuffer, opened, when it has one the picture fits. A framebuffer
// the picture was drawn in that is gone took the picture with it: it starts again.
std::optional<Framebuffer> SaverScreens::openFramebuffer() {
    assert(!drawing_); // one drawing at a time, each ended by a present
    const PictureSize& size = layout_.picture;
    if (patternWindow_ == 0 || size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    std::optional<Framebuffer> framebuffer = port_.beginDrawing(patternWindow_);
    if (framebuffer && (framebuffer->width != size.width || framebuffer->height != size.height)) {
        port_.present(patternWindow_, {}); // not yet at the monitor's size
        framebuffer.reset();
    }
    if (!framebuffer && drawnIn_ != nullptr) {
        newPicture();
    }
    drawing_ = framebuffer.has_value();
    return framebuffer;
}

// Moves the picture into the framebuffer unless it is drawn there already; true when the
// framebuffer's pixels all changed.
bool SaverScreens::adopt(const Framebuffer& framebuffer) {
    if (framebuffer.kept && framebuffer.pixels == drawnIn_) {
        return false;
    }
    const PictureSize& size = layout_.picture;
    if (drawnIn_ == nullptr && !ownPixels_.empty()) {
        copyInto(framebuffer, ownPixels_);
        surface_->drawOn(framebuffer.pixels, size, framebuffer.stridePixels);
    } else {
        fill(framebuffer, background_); // new memory, or none of its own: no picture yet
        surface_->drawOn(framebuffer.pixels, size, framebuffer.stridePixels);
        surface_->assumeCleared();
    }
    drawnIn_ = framebuffer.pixels;
    ownPixels_ = {};
    return true;
}

void SaverScreens::presentAll() {
    assert(drawing_);
    drawing_ = false;
    held_.clear(); // shown with the rest
    heldTicks_ = 0;
    const PixelRect all{0, 0, layout_.picture.width, layout_.picture.height};
    port_.present(patternWindow_, std::span(&all, 1));
}

} // namespace gyrelle
