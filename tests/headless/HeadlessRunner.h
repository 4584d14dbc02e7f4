// The runner program started in a fresh process, and what the tests read from its reports.
#pragma once
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The runner with the arguments; its exit status and what it wrote. Its standard error goes
// to a file, so neither pipe can fill up while the other is read. With otherMemory the
// runner's fresh memory is filled with another byte than usual (by the sanitizer's
// allocator, or by the C library's), so no byte that the world forgot to set can give the
// same report twice.
inline RunResult Runner(const std::vector<std::string> &args, bool otherMemory = false) {
    RunResult r;
    char errPath[] = "/tmp/tarvolk-headless-err.XXXXXX";
    const int errFd = mkstemp(errPath);
    int out[2];
    if (errFd < 0 || pipe(out) != 0)
        return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(errFd, 2);
        close(out[0]);
        if (otherMemory) {
            const char *asan = getenv("ASAN_OPTIONS");
            const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "malloc_fill_byte=90:max_malloc_fill_size=1073741824";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            setenv("MALLOC_PERTURB_", "90", 1);
        }
        std::vector<char *> argv{const_cast<char *>(TARVOLK_HEADLESS)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(TARVOLK_HEADLESS, argv.data());
        _exit(127);
    }
    close(out[1]);
    r.out = ReadAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    lseek(errFd, 0, SEEK_SET);
    r.err = ReadAll(errFd);
    close(errFd);
    unlink(errPath);
    return r;
}

// The value after "key": in a JSON text, up to the next comma or brace.
inline std::string JsonValue(const std::string &json, const std::string &key) {
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size() + 4;
    return json.substr(start, json.find_first_of(",}", start) - start);
}
