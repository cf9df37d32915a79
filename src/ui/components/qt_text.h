// The program's texts (UTF-8 std::string) as Qt strings.
#pragma once

#include <QString>
#include <string>

namespace velmora {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace velmora
