/*
 * Runs the two built programs as child processes, with one output stream captured through a pipe.
 * For the server, a background thread gathers standard error into a string guarded by a mutex and
 * wakes the callers waiting for text in it; the constructor waits there for the listening port. A
 * null byte appended to that string marks the end of the output. For the sign command, the calling
 * thread does the reading itself.
 */
#include "Programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>

extern char** environ;

namespace {

struct Spawned {
    pid_t pid = -1;
    int out = -1;
};

// The program with one of its standard outputs (1 or 2) on a pipe, the other left as is.
// It dies with the test: a test ended abruptly leaves no server behind.
Spawned spawn(const std::string& program, const std::vector<std::string>& arguments, int captured,
              const std::string& folder = ".")
{
    // Close-on-exec keeps both ends out of the started program, while the copy dup2 makes lacks
    // that flag. That copy is its only write end, so the reader meets end of file once the program
    // is gone.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    // Built before the fork, because allocating memory in the child of a threaded process can
    // deadlock.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    Spawned out;
    out.pid = ::fork();
    if (out.pid == 0) {
        // Only calls that are safe between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died before prctl took effect, no death signal will come, so a changed
        // parent ends the child here.
        if (::getppid() != parent || ::dup2(pipeFds[1], captured) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (out.pid < 0) {
        ::close(pipeFds[0]);
        return {};
    }
    out.out = pipeFds[0];
    return out;
}

} // namespace

std::string sampleFaces() { return VESK_SOURCE_DIR "/Faces"; }

ServerProcess::ServerProcess(std::vector<std::string> arguments, const std::string& folder)
{
    bool placed = false;
    for (const std::string& argument : arguments)
        placed = placed || argument.rfind("--listen", 0) == 0;
    if (!placed)
        arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:0"});
    const Spawned spawned = spawn(VESK_SERVER_PROGRAM, arguments, STDERR_FILENO, folder);
    pid_ = spawned.pid;
    if (pid_ < 0)
        return;
    errorsFd_ = spawned.out;
    reader_ = std::thread([this] { readErrors(); });
    std::unique_lock lock(mutex_);
    // The greedy part runs to the last colon, so the colons of an IPv6 address do not stop it. The
    // matches point into errors_, so the lock must be held until the port is read.
    const std::regex listening(R"(à l'écoute sur http://[^ ]*:([0-9]+)/)");
    std::smatch found;
    grew_.wait_for(lock, 30s, [&] {
        return std::regex_search(errors_, found, listening) || errors_.find('\0') != std::string::npos;
    });
    if (std::regex_search(errors_, found, listening))
        port_ = std::stoi(found[1].str());
}

void ServerProcess::readErrors()
{
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(errorsFd_, buffer, sizeof buffer)) > 0) {
        const std::lock_guard lock(mutex_);
        errors_.append(buffer, std::size_t(n));
        grew_.notify_all();
        // The descriptor stays open with nobody reading it, so the pipe can fill and
        // readErrorsAgain can resume.
        if (stalled_)
            return;
    }
    const std::lock_guard lock(mutex_);
    ::close(errorsFd_);
    errorsFd_ = -1;
    errors_ += '\0';
    grew_.notify_all();
}

void ServerProcess::stallErrors()
{
    const std::lock_guard lock(mutex_);
    stalled_ = true;
}

void ServerProcess::readErrorsAgain()
{
    {
        const std::lock_guard lock(mutex_);
        stalled_ = false;
    }
    if (reader_.joinable())
        reader_.join();
    reader_ = std::thread([this] { readErrors(); });
}

ServerProcess::~ServerProcess()
{
    // Killing comes first: it closes the server's end of the pipe, which lets a reader blocked in
    // read finish and be joined.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable())
        reader_.join();
    if (errorsFd_ >= 0)
        ::close(errorsFd_);
}

void ServerProcess::signal(int number) const
{
    if (pid_ > 0 && !ended_)
        ::kill(pid_, number);
}

std::optional<int> ServerProcess::exitCode(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ended_ && pid_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // The process is reaped and its number may be reused; ended_ keeps signal and the
            // destructor from killing another process.
            ended_ = true;
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
    if (!ended_ || exit_ < 0)
        return std::nullopt;
    return exit_;
}

std::string ServerProcess::errors() const
{
    const std::lock_guard lock(mutex_);
    std::string out = errors_;
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

bool ServerProcess::saysWithin(const std::string& text, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    return grew_.wait_for(lock, limit, [&] { return errors_.find(text) != std::string::npos; });
}

CommandOutput runSignCommand(const std::vector<std::string>& arguments)
{
    const Spawned spawned = spawn(VESK_SIGN_COMMAND, arguments, STDOUT_FILENO);
    CommandOutput out;
    if (spawned.pid < 0)
        return out;
    // Reads to the end before waiting: a command with more output than the pipe holds would block
    // on writing and never exit.
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(spawned.out, buffer, sizeof buffer)) > 0)
        out.out.append(buffer, std::size_t(n));
    ::close(spawned.out);
    int status = 0;
    ::waitpid(spawned.pid, &status, 0);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}
