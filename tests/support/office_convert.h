// LibreOffice headless as the outside reader of the documents and
// spreadsheets we write: each run has its own profile under its work folder,
// so tests convert in parallel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/store_fixture.h"

namespace velmora::testing_support {

// Converts FILES into OUT_DIR with FILTER ("csv", "txt:Text", "xls:MS Excel
// 97"), the profile and the log under WORK. A failed conversion fails the test.
inline void ConvertWithOffice(const std::filesystem::path& work, const std::string& filter,
                              const std::vector<std::filesystem::path>& files,
                              const std::filesystem::path& outDir) {
    std::string cmd = "timeout 240 soffice -env:UserInstallation=file://" +
                      (work / "lo-profile").string() + " --headless --convert-to '" + filter +
                      "' --outdir '" + outDir.string() + "'";
    for (const std::filesystem::path& f : files) cmd += " '" + f.string() + "'";
    cmd += " >'" + (work / "soffice.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(work / "soffice.log");
}

}  // namespace velmora::testing_support
