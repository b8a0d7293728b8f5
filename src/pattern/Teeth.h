// The tooth counts: their adjustment and the turns after which the curve closes.
#pragma once

namespace gyrelle {

// The first count at or above `teeth` that at least two of 4, 6, 9, 10 and 15 divide.
int adjustTeeth(int teeth);

// The ring turns after which the curve closes: the smallest n ≥ 1 with
// (n × ringTeeth) mod wheelTeeth = 0, that is wheelTeeth / gcd(ringTeeth, wheelTeeth).
int closureTurns(int ringTeeth, int wheelTeeth);

} // namespace gyrelle
