// Runs of velmora-cli (the build's own) through the shell.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/store_fixture.h"

namespace velmora::testing_support {

// Runs velmora-cli with ARGS, standard output and error appended to OUT;
// returns its exit status (-1 when it did not exit normally).
inline int RunCli(const std::string& args, std::string& out) {
    FILE* pipe = ::popen((std::string(VELMORA_CLI_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run of velmora-cli with its standard output and error apart.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs velmora-cli with ARGS (quoted for the shell) on an empty standard
// input, its standard error kept in a file of SCRATCH; PASSWORD, when given,
// answers the commands that ask for the user's password.
inline CliRun RunCliApart(const std::string& args, const std::filesystem::path& scratch,
                          const std::string& password = {}) {
    const auto errFile = scratch / "stderr.txt";
    const std::string cmd = (password.empty() ? "" : "VELMORA_PASSWORD='" + password + "' ") +
                            std::string(VELMORA_CLI_PATH) + " " + args + " 2>'" + errFile.string() +
                            "' </dev/null";
    CliRun r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFileBytes(errFile);
    return r;
}

}  // namespace velmora::testing_support
