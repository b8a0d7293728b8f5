// A drawing surface that records every call.
#pragma once

#include "ports/DrawingSurface.h"

#include <vector>

namespace gyrelle::testing {

// Records every call in order.
class RecordingSurface : public DrawingSurface {
public:
    enum class Op { SetScale, Clear, PlotPoint, LineTo, SetDrawWidth };
    // What a to d hold depends on op: SetScale fills all four with its corners, points and lines
    // put x and y in a and b, and SetDrawWidth uses a alone. Unused fields stay zero.
    struct Call {
        Op op;
        double a = 0, b = 0, c = 0, d = 0; // coordinates, scale corners or width
        Color color{};
    };

    void setScale(double x1, double y1, double x2, double y2) override {
        calls.push_back({Op::SetScale, x1, y1, x2, y2});
    }
    void clear() override { calls.push_back({Op::Clear}); }
    void plotPoint(float x, float y, Color color) override {
        // The two zeros fill c and d so that the colour lands in its own field.
        calls.push_back({Op::PlotPoint, x, y, 0, 0, color});
    }
    void lineTo(float x, float y, Color color) override {
        calls.push_back({Op::LineTo, x, y, 0, 0, color});
    }
    // Braces refuse an implicit int to double conversion here, hence the explicit one.
    void setDrawWidth(int width) override { calls.push_back({Op::SetDrawWidth, double(width)}); }

    long count(Op op) const {
        long n = 0;
        for (const Call& call : calls) {
            n += call.op == op ? 1 : 0;
        }
        return n;
    }

    std::vector<Call> calls;
};

} // namespace gyrelle::testing
