#pragma once
// The real programs as the tests run them: the server in the background, listening on
// a port the system chose, and the sign command, whose bytes the server must match.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class ServerProcess {
public:
    // Starts vesk-mivalys2-server with `arguments` (--listen 127.0.0.1:0 unless they
    // say where) in `folder`, and waits for it to say where it listens.
    explicit ServerProcess(std::vector<std::string> arguments, const std::string& folder = ".");
    // Ends a server still running (SIGKILL).
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when it never listened (it may have ended: see exitCode).
    int port() const { return port_; }
    void signal(int number) const;
    // The exit code once the program has ended, waiting `limit` at most; nullopt when
    // it is still running then (or was ended by a signal).
    std::optional<int> exitCode(std::chrono::milliseconds limit);
    // What it wrote on standard error so far.
    std::string errors() const;
    // Waits until standard error holds `text`, `limit` at most.
    bool saysWithin(const std::string& text, std::chrono::milliseconds limit) const;
    // Stops reading its standard error (after the read under way), so that its pipe
    // fills up as a log nobody reads does; then reads it again.
    void stallErrors();
    void readErrorsAgain();

private:
    void readErrors();

    pid_t pid_ = -1;
    int errorsFd_ = -1;
    bool stalled_ = false;
    int port_ = 0;
    bool ended_ = false;
    int exit_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable grew_;
    std::string errors_;
};

// The sign command's exit code and standard output.
struct CommandOutput {
    int exitCode = -1;
    std::string out;
};
CommandOutput runSignCommand(const std::vector<std::string>& arguments);

// The sample faces of the sources.
std::string sampleFaces();
