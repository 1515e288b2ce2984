#pragma once
// Disks that fill up, flushes and renames that fail, file systems without unnamed
// files: while one of these objects lives, the test program's own calls meet them. The
// C library's write(), fsync(), renameat(), linkat() and openat() are stood in for in
// the test program that links this file (the real ones are found with
// dlsym(RTLD_NEXT)); with no object alive every call goes straight through. One object
// of each kind at a time.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace failing_writes {

// What happens to writes into regular files (pipes, terminals and the event loop's
// descriptors are never touched). By default every write goes through.
struct WritePlan {
    // After `bytes` written over all calls, writes fail with `error`; an error of 0
    // makes them return 0, having written nothing.
    WritePlan& failAfter(std::size_t bytes, int error)
    {
        bytesBeforeFailure = bytes;
        failure = error;
        return *this;
    }
    // No call writes more than `bytes`: the rest is left to the caller's next call.
    WritePlan& writeAtMost(std::size_t bytes)
    {
        largestWrite = bytes;
        return *this;
    }
    // Every n-th call (the first, the n+1-th...) is interrupted by a signal (EINTR).
    WritePlan& interruptEvery(int calls)
    {
        interruption = calls;
        return *this;
    }
    // Called before each write.
    WritePlan& before(std::function<void()> call)
    {
        beforeWrite = std::move(call);
        return *this;
    }

    std::size_t bytesBeforeFailure = SIZE_MAX;
    int failure = 0;
    std::size_t largestWrite = SIZE_MAX;
    int interruption = 0;
    std::function<void()> beforeWrite;
};

class FailingWrites {
public:
    explicit FailingWrites(WritePlan plan);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // Calls into regular files seen so far, and how many of them failed or were
    // interrupted.
    int calls() const;
    int failures() const;
};

enum class FileCall {
    Fsync,       // fsync()
    Rename,      // renameat()
    Link,        // linkat(): naming an unnamed file
    UnnamedOpen, // openat() with O_TMPFILE
};

// Every call of one kind fails with `error` while the object lives.
class FailingCall {
public:
    FailingCall(FileCall call, int error);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

    int failures() const;

private:
    FileCall kind_;
};

} // namespace failing_writes
