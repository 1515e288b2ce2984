#pragma once
#include <string>
#include <vector>

// The files opened in one folder, as the kernel reports them (inotify): what a program
// really reads, seen from outside it, with no seam in the program.
class FileOpens {
public:
    explicit FileOpens(const std::string& folder);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // The names of the files opened since the last call (or since the watch began), in
    // the order they were opened, once per opening.
    std::vector<std::string> take();

private:
    int fd_ = -1;
};
