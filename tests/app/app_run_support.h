#pragma once
// The real executable run headless from a test: its standard output read as the JSON summary, its
// exit code, and what it wrote to standard error when the test asks for it.
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace apprun {

struct RunResult {
    int exitCode = -1;
    nlohmann::json summary;
    std::string err;
};

// `args` follow --assets and --headless; standard error goes to `errFile` (and comes back in
// `err`) when one is named, else nowhere.
inline RunResult RunExe(const std::string& args, const std::string& errFile = {}) {
    const std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " --headless " + args + " 2>" +
                            (errFile.empty() ? std::string("/dev/null") : errFile);
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.summary = nlohmann::json::parse(out, nullptr, false);
    if (!errFile.empty()) {
        std::ifstream e(errFile);
        r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    }
    return r;
}

}  // namespace apprun
