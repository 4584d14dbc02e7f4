// flow_peer's command line: --help lists the options and ends with status 0; a wrong command
// line still ends with status 3.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
};

// The driver with those arguments, at most 30 s; its standard output.
Outcome FlowPeer(const std::string &args) {
    const std::string command = "timeout 30 " TARVOLK_FLOW_PEER " " + args + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    Outcome run{-1, ""};
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(FlowPeerOptions, HelpListsTheOptionsAndEndsWellAWrongLineDoesNot) {
    const struct {
        const char *args;
        int status;
        std::vector<const char *> said;
    } cases[] = {
        {"--help", 0, {"usage: flow_peer", "  --map M ", "  --picture FILE ", "  --help ", "Exit status"}},
        {"--name ann -h", 0, {"usage: flow_peer", "  --join ADDRESS "}},
        {"--hepl", 3, {"fault unknown option --hepl"}},
        {"--name ann", 3, {"fault usage: flow_peer"}},
    };
    for (const auto &c : cases) {
        const Outcome run = FlowPeer(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        for (const char *line : c.said)
            EXPECT_NE(run.out.find(line), std::string::npos) << c.args << " says no \"" << line << "\":\n"
                                                             << run.out;
    }
}
