// The placeholders of one merged document with their values, in the order
// they are added to the merge.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora {

using MergeFields = std::vector<std::pair<std::string, std::string>>;

}  // namespace velmora
