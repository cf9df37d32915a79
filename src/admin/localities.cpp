/*
 * Builds the locality list from household records and DefZone, and reads and writes it as the
 * cp1250 text file Sate.lst in the data directory.
 */
#include "admin/localities.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "core/text.h"
#include "store/codepage.h"
#include "store/file_io.h"

namespace velmora {

std::vector<std::string> BuildLocalityList(store::Store& store) {
    std::vector<std::string> list;
    // The blank test is done in SQL here, and DISTINCT removes repeated village names among the
    // households.
    store.forEach("SELECT DISTINCT SATUL FROM Gospodar WHERE TRIM(SATUL) <> '' ORDER BY SATUL", {},
                  [&](const store::Row& row) { list.push_back(row.text(0)); });
    store.forEach("SELECT LOCALIT FROM DefZone ORDER BY LOCALIT", {}, [&](const store::Row& row) {
        std::string locality = row.text(0);
        // DefZone names are tested for blanks in C++, and a name is added only if no exact,
        // case-sensitive match is already listed, so "Sat" and "sat" both appear.
        if (Trim(locality).empty()) return;
        if (std::find(list.begin(), list.end(), locality) == list.end()) list.push_back(locality);
    });
    return list;
}

std::vector<std::string> ReadLocalityFile(const std::filesystem::path& dataDir) {
    std::vector<std::string> list;
    auto path = FindFileNoCase(dataDir, kLocalityFileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) return list;
    std::string line;
    while (std::getline(in, line)) {
        // Strips the CR of CR LF line endings, and blank lines are skipped rather than kept as
        // empty localities.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty()) continue;
        std::string utf8;
        store::CodePage::Cp1250().decode(line, utf8);
        list.push_back(std::move(utf8));
    }
    return list;
}

void RewriteLocalityFile(const std::filesystem::path& dataDir,
                         const std::vector<std::string>& localities) {
    auto path = FindFileNoCase(dataDir, kLocalityFileName);
    std::error_code ec;
    // A removal error is ignored, and with an empty list no file is left, so ReadLocalityFile then
    // returns an empty list.
    std::filesystem::remove(path, ec);
    if (localities.empty()) return;
    std::string bytes;
    for (const auto& locality : localities)
        bytes += store::CodePage::Cp1250().encode(locality) + "\r\n";
    store::ReplaceFileAtomically(path, bytes);
}

}  // namespace velmora
