#pragma once

#include <string>
#include <utility>
#include <vector>

namespace LocalService {

/// Encodes (latitude, longitude) pairs in the published encoded-polyline form at precision 5.
std::string encodePolyline(const std::vector<std::pair<double, double>>& points);

} // namespace LocalService
