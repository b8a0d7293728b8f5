// A surface that hands every call on to several, so one run draws every output.
#pragma once

#include "ports/DrawingSurface.h"

#include <vector>

namespace gyrelle::render {

// Hands every call on to each of its surfaces, in order, so one run draws every output.
class FanOutSurface final : public DrawingSurface {
public:
    explicit FanOutSurface(std::vector<DrawingSurface*> surfaces)
        : surfaces_(std::move(surfaces)) {}

    void setScale(double x1, double y1, double x2, double y2) override {
        for (DrawingSurface* s : surfaces_) {
            s->setScale(x1, y1, x2, y2);
        }
    }
    void clear() override {
        for (DrawingSurface* s : surfaces_) {
            s->clear();
        }
    }
    void plotPoint(float x, float y, Color color) override {
        for (DrawingSurface* s : surfaces_) {
            s->plotPoint(x, y, color);
        }
    }
    void lineTo(float x, float y, Color color) override {
        for (DrawingSurface* s : surfaces_) {
            s->lineTo(x, y, color);
        }
    }
    void setDrawWidth(int width) override {
        for (DrawingSurface* s : surfaces_) {
            s->setDrawWidth(width);
        }
    }

private:
    // Borrowed, not owned: nothing here deletes the surfaces, so they must outlive this object,
    // and none may be null, as the loops call through each pointer unchecked.
    std::vector<DrawingSurface*> surfaces_;
};

} // namespace gyrelle::render
