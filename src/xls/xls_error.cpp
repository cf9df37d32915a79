/*
 * Builds the message that names the file and throws it as XlsError.
 */
#include "xls/xls_error.h"

namespace velmora::xls {

void FailFile(const std::filesystem::path& path, const std::string& what) {
    throw XlsError("Fisierul " + path.string() + " " + what);
}

}  // namespace velmora::xls
