/*
 * Owns one POSIX file descriptor, -1 standing for none; a move goes through release(), which
 * leaves the source at -1 so that its destructor closes nothing.
 */
#pragma once
#include <unistd.h>

namespace sign {

// An open file descriptor that closes itself on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Without this test, a self-move would close the descriptor and keep -1.
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

} // namespace sign
