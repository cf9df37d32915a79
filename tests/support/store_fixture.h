// Shared fixtures for tests over data directories: whole-file
// reads for byte comparisons, and the system Python with its dBase readers
// (programs we did not write) as the outside oracle.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "store/store.h"
#include "support/temp_dir.h"

namespace velmora::testing_support {

using ScratchDir = TempDir;

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a Python program with the system interpreter (the one that has the
// Debian dBase modules), stdout and stderr captured.
inline CommandResult RunPython(const std::string& program, const std::filesystem::path& workDir) {
    auto script = workDir / "oracle.py";
    WriteFileBytes(script, program);
    std::string cmd =
        "cd '" + workDir.string() + "' && /usr/bin/python3 '" + script.string() + "' 2>&1";
    CommandResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    r.status = ::pclose(pipe);
    return r;
}

// A small table of payments the store tests share.
inline store::TableDef PlatiTable() {
    using store::FieldDef;
    return {"Plati.dbf",
            {FieldDef::Decimal("IDP", 10, 0), FieldDef::Char("NUME", 20),
             FieldDef::Decimal("SUMA", 6, 0), FieldDef::Decimal("CANT", 8, 2),
             FieldDef::Date("DATAP")}};
}

// Every row of TABLE as STORE reads it, record number first, in record order.
inline std::string Snapshot(store::Store& store, const std::string& table) {
    std::string out;
    store.forEach("SELECT rowid, * FROM " + table + " ORDER BY rowid", {},
                  [&](const store::Row& row) {
                      for (int i = 0; i < row.columnCount(); ++i)
                          out += store::ToText(row.value(i)) + "|";
                      out += "\n";
                  });
    return out;
}

}  // namespace velmora::testing_support
