// The peers' table: each rasteriser's tick in fills, against the floor and the targets.
#pragma once

#include "RatioTable.h"

#include <map>
#include <ostream>
#include <string>

namespace gyrelle::bench {

// The peers' figures ("peers WxH width N/who", with "peers WxH/fill" the unit of each size):
// each rasteriser's median and mean tick in fills, Gyrelle's against the floor and the peers,
// and the targets.
void printPeerTable(const std::map<std::string, Measured>& results, std::ostream& out);

} // namespace gyrelle::bench
