// The least a saver of these patterns can cost on X, measured beside the do-nothing window: a
// borderless full-screen window whose timer (300 ms, the default delay, or the milliseconds
// of its one argument) stores the pixels of
// the saver's next seeded tick, worked out beforehand as the peers' floor, straight into its
// backing store, and has the server copy the 64x64 tiles that hold them, as the saver
// presents. A tick that clears first stores black over what was drawn since the last clear.
#include "PeerTicks.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gyrelle::bench {
namespace {

constexpr int tileShift = 6;
constexpr std::uint32_t black = 0xff000000u;

// The 64x64 tiles that spans touch, as a region of rows of tiles, each row's runs joined.
class Tiles {
public:
    Tiles(int width, int height)
        : across_((width + 63) >> tileShift), down_((height + 63) >> tileShift),
          touched_(static_cast<std::size_t>(across_ * down_)) {}
    void add(const Span& span) {
        const int row = span.y >> tileShift;
        for (int x = span.x >> tileShift; x <= (span.x + span.length - 1) >> tileShift; ++x) {
            touched_[static_cast<std::size_t>(row * across_ + x)] = 1;
        }
    }
    // The region, and no tile touched any more.
    QRegion take() {
        std::vector<QRect> rects;
        for (int row = 0; row < down_; ++row) {
            for (int x = 0; x < across_;) {
                unsigned char* at = &touched_[static_cast<std::size_t>(row * across_)];
                if (at[x] == 0) {
                    ++x;
                    continue;
                }
                const int first = x;
                for (; x < across_ && at[x] != 0; ++x) {
                    at[x] = 0;
                }
                rects.emplace_back(first << tileShift, row << tileShift, (x - first) << tileShift,
                                   1 << tileShift);
            }
        }
        QRegion region;
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }

private:
    int across_, down_;
    std::vector<unsigned char> touched_;
};

class FloorWindow final : public QWindow {
public:
    explicit FloorWindow(int intervalMs) : store_(this) {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(screen()->geometry());
        ticks_ = floorTicks(width(), height(), 1);
        timer_.callOnTimeout([this] { tick(); });
        timer_.start(intervalMs);
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (!isExposed()) {
            return;
        }
        const QRect all(QPoint(), size());
        store_.resize(size());
        store_.beginPaint(all);
        QPainter(store_.paintDevice()).fillRect(all, Qt::black);
        store_.endPaint();
        store_.flush(all);
        shown_ = true;
    }

private:
    void tick() {
        if (!shown_) {
            return;
        }
        const FloorTick& next = ticks_[next_++ % ticks_.size()];
        // Opened as the saver opens a store it shares with the server: with no painted region.
        store_.beginPaint(QRegion());
        auto* image = dynamic_cast<QImage*>(store_.paintDevice());
        if (image == nullptr || image->size() != size()) {
            store_.endPaint();
            return;
        }
        // The pixels taken once: each scanLine() call would check the image for a detach.
        auto* const pixels = reinterpret_cast<std::uint32_t*>(image->bits());
        const std::ptrdiff_t stride = image->bytesPerLine() / 4;
        const auto put = [&](const Span& span, std::uint32_t pixel) {
            std::fill_n(pixels + span.y * stride + span.x, span.length, pixel);
            tiles_.add(span);
        };
        if (next.clears) {
            for (const Span& span : drawn_) {
                put(span, black);
            }
            drawn_.clear();
        }
        for (const Span& span : next.drawn) {
            put(span, span.pixel);
        }
        drawn_.insert(drawn_.end(), next.drawn.begin(), next.drawn.end());
        store_.endPaint();
        store_.flush(tiles_.take());
    }

    QBackingStore store_;
    QTimer timer_;
    std::vector<FloorTick> ticks_;
    std::size_t next_ = 0;
    std::vector<Span> drawn_; // since the last clear
    Tiles tiles_{screen()->geometry().width(), screen()->geometry().height()};
    bool shown_ = false;
};

} // namespace
} // namespace gyrelle::bench

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int intervalMs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    gyrelle::bench::FloorWindow window(intervalMs);
    window.show();
    return QGuiApplication::exec();
}
