// Files compiled into the program (spreadsheet models, emblem, ...), found by
// their name and type the way the resource table of an executable is.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmora {

// The bytes of resource NAME of TYPE ("ListPlat", "XLS"), or nothing.
std::optional<std::string_view> FindResource(std::string_view name, std::string_view type);

}  // namespace velmora
