// The seeded ticks recorded once, so that every rasteriser draws exactly the same.
#pragma once

#include "ports/DrawingSurface.h"

#include <cstdint>
#include <vector>

namespace gyrelle::bench {

// A chain of lines as the tracer hands it over: a dot at the first point, then a line to each
// of the rest, in one colour.
struct Stroke {
    Color color;
    std::vector<LogicalPoint> points;
};

// What one tick asked of its surface, recorded so that every rasteriser draws exactly the same.
struct RecordedTick {
    bool clears = false;
    std::vector<Stroke> strokes;
};

// The saver's seeded ticks at the default settings, recorded once for the run.
const std::vector<RecordedTick>& recordedTicks();
constexpr int peerTicks = 400;
// How many rounds of each rasteriser the peers' table takes the median of.
constexpr int peerRounds = 5;

// A device point, mapped from logical units as the saver maps them (20 units across each axis).
struct DevicePoint {
    double x, y;
};
std::vector<std::vector<DevicePoint>> devicePoints(const RecordedTick& tick, int width, int height);

// A run of pixels of one row that a tick sets: what storing just its pixels costs is the floor.
struct Span {
    std::int32_t y, x, length;
    std::uint32_t pixel;
};

// For each recorded tick, the spans of the pixels its pattern sets at this size and pen width
// (as Gyrelle draws them: the pixels differ from a peer's by a few per cent), and whether it
// clears first (the floor's clear is the unit itself, a memset of the whole image: storing
// black over ten patterns' pixels one span at a time costs more).
struct FloorTick {
    bool clears = false;
    std::vector<Span> drawn;
};
std::vector<FloorTick> floorTicks(int width, int height, int penWidth);

} // namespace gyrelle::bench
