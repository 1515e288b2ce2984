// Start-up benchmark: starts a program again and again under the X server in DISPLAY
// (no window manager) and measures, from outside, the time from the process start
// until its window has the keyboard focus and shows the expected colour at a probe
// pixel, and the process's peak memory at that moment. For vesk-mivalys2 the probe is
// a pixel of the sign's board, which turns white only once the first activation has
// reset the sign; for the bare window, any pixel of the window.
//
// usage: startup_launcher RUNS WORKDIR PROGRAM X Y R,G,B [PROGRAM X Y R,G,B ...]
// The last program is the yardstick that the others are compared with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    std::string program;
    int x, y;
    unsigned long rgb;
    std::vector<double> millis;
    std::vector<long> peakKiB;
};

long peakRssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

unsigned long probe(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool focusOnAWindow(Display* display)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus != None && focus != PointerRoot && focus != DefaultRootWindow(display);
}

// One run: returns false when the window did not come within 20 s.
bool runOnce(Display* display, Target& t, const std::string& workdir)
{
    // Clear the probe pixel first, so that a window left from an earlier run cannot count.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XClearWindow(display, DefaultRootWindow(display));
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0)
            _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(t.program.c_str(), t.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool ready = false;
    long peak = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (focusOnAWindow(display) && probe(display, t.x, t.y) == t.rgb) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            peak = peakRssKiB(pid);
            t.millis.push_back(ms);
            t.peakKiB.push_back(peak);
            ready = true;
            break;
        }
        usleep(500);
    }
    kill(pid, SIGTERM);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return ready;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long medianL(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 9 || (argc - 3) % 4 != 0) {
        std::fprintf(stderr, "usage: %s RUNS WORKDIR PROGRAM X Y R,G,B [...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string workdir = argv[2];
    std::vector<Target> targets;
    for (int i = 3; i + 3 < argc; i += 4) {
        int r = 0, g = 0, b = 0;
        std::sscanf(argv[i + 3], "%d,%d,%d", &r, &g, &b);
        // The program starts in WORKDIR: a relative path must not depend on that.
        char* absolute = realpath(argv[i], nullptr);
        const std::string program = absolute ? absolute : argv[i];
        std::free(absolute);
        targets.push_back({program, std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                           (unsigned long)((r << 16) | (g << 8) | b), {}, {}});
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Alternate the programs, so that both meet the same machine state.
    for (int run = 0; run < runs; ++run)
        for (Target& t : targets)
            if (!runOnce(display, t, workdir)) {
                std::fprintf(stderr, "%s: no window within 20 s\n", t.program.c_str());
                return 1;
            }
    std::printf("%-40s %12s %12s %14s\n", "program", "median ms", "min ms", "peak RSS KiB");
    for (const Target& t : targets)
        std::printf("%-40s %12.1f %12.1f %14ld\n", t.program.substr(t.program.rfind('/') + 1).c_str(),
                    median(t.millis), *std::min_element(t.millis.begin(), t.millis.end()), medianL(t.peakKiB));
    // Ratios against the last program named, the yardstick.
    const Target& base = targets.back();
    for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
        const Target& t = targets[i];
        std::printf("%s / %s: start-up ratio %.3f (target <= 1.35), peak memory ratio %.3f (target <= 1.25)\n",
                    t.program.substr(t.program.rfind('/') + 1).c_str(),
                    base.program.substr(base.program.rfind('/') + 1).c_str(), median(t.millis) / median(base.millis),
                    double(medianL(t.peakKiB)) / double(medianL(base.peakKiB)));
    }
    XCloseDisplay(display);
    return 0;
}
