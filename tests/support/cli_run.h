// Runs velmora-cli (the build's own) with ARGS through the shell, standard
// output and error appended to OUT; returns its exit status (-1 when it did
// not exit normally).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace velmora::testing_support {

inline int RunCli(const std::string& args, std::string& out) {
    FILE* pipe = ::popen((std::string(VELMORA_CLI_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velmora::testing_support
