/*
 * Defines the C library's file calls in the program itself; each consults shared state, then fails
 * with a chosen errno or forwards to the real function. Writes follow the plan that a
 * FailingWrites publishes through activeWrites, with the counts kept under writeMutex. The other
 * calls look up their kind in callStates, which a FailingCall switches on and off.
 */
#include "tests/support/FailingWrites.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace failing_writes {

namespace {

// Made by FailingWrites' constructor and deleted by its destructor; read and changed under
// writeMutex once published.
struct WriteState {
    WritePlan plan;
    std::size_t written = 0;
    int calls = 0;
    int failures = 0;
};

std::mutex writeMutex;
std::atomic<WriteState*> activeWrites{nullptr};

// The number of FileCall's enumerators, whose values index callStates: a new kind needs this
// raised too.
constexpr int CallKinds = 4;
struct CallState {
    std::atomic<bool> active{false};
    int error = 0;
    std::atomic<int> failures{0};
};
CallState callStates[CallKinds];

template <typename Function>
Function real(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    assert(symbol);
    return reinterpret_cast<Function>(symbol);
}

bool isRegularFile(int fd)
{
    struct stat st {};
    // A descriptor that fstat refuses counts as not regular, so the real write reports the error.
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// True (and errno set) when this call of `kind` is to fail.
bool failsNow(FileCall kind)
{
    CallState& state = callStates[int(kind)];
    if (!state.active.load())
        return false;
    ++state.failures;
    errno = state.error;
    return true;
}

ssize_t plannedWrite(int fd, const void* data, std::size_t size)
{
    static const auto writeReally = real<ssize_t (*)(int, const void*, std::size_t)>("write");
    if (!activeWrites.load() || !isRegularFile(fd))
        return writeReally(fd, data, size);
    // The callback is copied under the lock but run outside it: it may ask for calls() or end the
    // plan, and both take writeMutex, which is not recursive.
    std::function<void()> before;
    {
        std::lock_guard lock(writeMutex);
        if (WriteState* state = activeWrites.load())
            before = state->plan.beforeWrite;
    }
    if (before)
        before();
    std::lock_guard lock(writeMutex);
    // Looked up again, since the plan may have ended while the lock was free.
    WriteState* state = activeWrites.load();
    if (!state)
        return writeReally(fd, data, size);
    const WritePlan& plan = state->plan;
    ++state->calls;
    // With interruption 3, calls 1, 4 and 7 fail. An interrupted call counts as a call but uses up
    // none of the byte allowance.
    if (plan.interruption > 0 && (state->calls - 1) % plan.interruption == 0) {
        ++state->failures;
        errno = EINTR;
        return -1;
    }
    // What is left of the allowance; the min keeps the subtraction from wrapping below zero. With
    // a limit of 10 and 8 written, 2 remain: a write of 5 bytes stores 2, and the next one fails.
    const std::size_t allowed =
        plan.bytesBeforeFailure == SIZE_MAX ? SIZE_MAX : plan.bytesBeforeFailure - std::min(plan.bytesBeforeFailure, state->written);
    if (allowed == 0) {
        ++state->failures;
        if (plan.failure == 0)
            return 0;
        errno = plan.failure;
        return -1;
    }
    // Written with the lock still held, so that two threads cannot both spend the same remaining
    // bytes.
    const ssize_t n = writeReally(fd, data, std::min({size, allowed, plan.largestWrite}));
    if (n > 0)
        state->written += std::size_t(n);
    return n;
}

} // namespace

FailingWrites::FailingWrites(WritePlan plan)
{
    auto* state = new WriteState{std::move(plan)};
    WriteState* expected = nullptr;
    const bool alone = activeWrites.compare_exchange_strong(expected, state);
    assert(alone && "one FailingWrites at a time");
    (void)alone;
}

FailingWrites::~FailingWrites()
{
    // Waits for a write that is still using the state before deleting it.
    std::lock_guard lock(writeMutex);
    delete activeWrites.exchange(nullptr);
}

int FailingWrites::calls() const
{
    std::lock_guard lock(writeMutex);
    return activeWrites.load()->calls;
}

int FailingWrites::failures() const
{
    std::lock_guard lock(writeMutex);
    return activeWrites.load()->failures;
}

FailingCall::FailingCall(FileCall call, int error) : kind_(call)
{
    CallState& state = callStates[int(call)];
    assert(!state.active.load() && "one FailingCall of a kind at a time");
    state.error = error;
    state.failures = 0;
    // Switched on last, because failsNow reads the error only after seeing the kind active.
    state.active = true;
}

FailingCall::~FailingCall() { callStates[int(kind_)].active = false; }

int FailingCall::failures() const { return callStates[int(kind_)].failures.load(); }

} // namespace failing_writes

// The stand-ins. Each has the C library's own declaration, so that every call of the
// test program and of the libraries linked into it comes here first.
using failing_writes::FileCall;

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    return failing_writes::plannedWrite(fd, data, size);
}

extern "C" int fsync(int fd)
{
    static const auto really = failing_writes::real<int (*)(int)>("fsync");
    return failing_writes::failsNow(FileCall::Fsync) ? -1 : really(fd);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto really = failing_writes::real<int (*)(int, const char*, int, const char*)>("renameat");
    return failing_writes::failsNow(FileCall::Rename) ? -1 : really(fromFolder, from, toFolder, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    static const auto really = failing_writes::real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return failing_writes::failsNow(FileCall::Link) ? -1 : really(fromFolder, from, toFolder, to, flags);
}

namespace {

int plannedOpenat(bool large, int folder, const char* path, int flags, mode_t mode)
{
    // Found once per name: openat and openat64 are one function of the C library.
    using Open = int (*)(int, const char*, int, ...);
    static const auto openatReally = failing_writes::real<Open>("openat");
    static const auto openat64Really = failing_writes::real<Open>("openat64");
    // O_TMPFILE contains O_DIRECTORY's bit, so the whole value is compared: a test for any common
    // bit would also catch plain openings of folders.
    if ((flags & O_TMPFILE) == O_TMPFILE && failing_writes::failsNow(FileCall::UnnamedOpen))
        return -1;
    return (large ? openat64Really : openatReally)(folder, path, flags, mode);
}

mode_t modeArgument(int flags, va_list arguments)
{
    // Callers pass a mode only when the flags can create a file; reading an argument that was not
    // passed is undefined behaviour, so 0 stands in.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return plannedOpenat(false, folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return plannedOpenat(true, folder, path, flags, mode);
}
