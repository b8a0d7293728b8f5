// The nine draws that invent one pattern: its colour, kind, centre, teeth and pen.
#include "pattern/DrawParams.h"

#include <cmath>

namespace gyrelle {
namespace {

int brightComponent(RandomSource& random) {
    return random.next() > 0.5 ? 255 : 0;
}

int scaledDraw(RandomSource& random, double multiplier) {
    return static_cast<int>(std::floor(random.next() * multiplier));
}

void drawColor(RandomSource& random, SettingValue colorChoice, PatternParams& p) {
    if (colorChoice.number() == double(ColorChoice::BrightPrimary)) {
        p.red = brightComponent(random);
        p.green = brightComponent(random);
        p.blue = brightComponent(random);
    } else {
        // Red's multiplier is 254, green's and blue's 255: red never exceeds 253.
        p.red = scaledDraw(random, 254);
        p.green = scaledDraw(random, 255);
        p.blue = scaledDraw(random, 255);
    }
    if (p.red == 0 && p.green == 0 && p.blue == 0) {
        // Green stays 0, so black becomes (200, 0, 192). Bright colours meet this whenever all
        // three components come out 0.
        p.blue = 192; // never draw black on black
        p.red = 200;
    }
}

// −4.5 .. 4.4 in steps of 0.1.
double drawCenter(RandomSource& random) {
    return std::floor(random.next() * 90) / 10 - 4.5;
}

} // namespace

PatternParams drawParams(RandomSource& random, SettingValue colorChoice) {
    PatternParams p;
    drawColor(random, colorChoice, p);
    p.kind = random.next() > 0.5 ? PatternKind::Outside : PatternKind::Inside;
    p.centerX = drawCenter(random);
    p.centerY = drawCenter(random);
    p.ringTeeth = scaledDraw(random, 300) + 10;
    // The bound is the ring count just drawn, so the ring must come first. A ring of 10 allows
    // wheels of 10 to 19, which means the wheel can be the larger one.
    p.wheelTeeth = scaledDraw(random, p.ringTeeth) + 10;
    // Gives 0.3 to 3.2 in steps of 0.1.
    p.penRatio = std::floor(random.next() * 30) / 10 + 0.3;
    return p;
}

} // namespace gyrelle
