// Loading a face: face 20 read from disk and decoded, as every pick and every reset
// does it. It has to stay well under one frame (16 ms) at the median.
// LargestFacePeakMemory: how much the resident memory rises at its peak while the
// largest faces the window accepts are read (the 8 MiB 8192 x 8192 1-bit file and the
// 16 MiB 2048 x 2048 32-bit one), beside a whole decode of the same file.
// CommandLargeFacePeakMemory: the sign command's peak memory while it makes one sign
// with the 8192 x 8192 face, read from --faces DIR and from ./Faces, beside the sample
// faces: a face from another folder is read with the window's bounds, so --faces costs
// what ./Faces costs (at most 1.25 times).
#include "sign/BmpReader.h"
#include "sign/ImageWriters.h"
#include "tests/support/BmpBuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string FacePath = std::string(VESK_SOURCE_DIR) + "/Faces/20.bmp";

void ReadFaceFromDisk(benchmark::State& state)
{
    if (!std::filesystem::exists(FacePath)) {
        state.SkipWithError(("no face file " + FacePath).c_str());
        return;
    }
    for (auto _ : state) {
        sign::Bitmap face = sign::readFaceFile(FacePath);
        benchmark::DoNotOptimize(face.pixels.data());
    }
}

// The decoding alone, from bytes already in memory.
void DecodeFace(benchmark::State& state)
{
    std::ifstream in(FacePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        state.SkipWithError(("no face file " + FacePath).c_str());
        return;
    }
    for (auto _ : state) {
        sign::Bitmap face = sign::decodeBmp(bytes);
        benchmark::DoNotOptimize(face.pixels.data());
    }
}

// The process's resident memory now and at its peak, in KiB (Linux).
long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == name) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

// Forgets the peak so far: from now on it is the current resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A black-and-white picture of stripes.
std::vector<std::uint8_t> oneBitFile(int side)
{
    return bmp_builder::build({.width = side, .height = side, .bitsPerPixel = 1, .palette = {0x000000, 0xFFFFFF},
                               .pixels = bmp_builder::Bytes(bmp_builder::rowBytes(side, 1) * std::size_t(side), 0x33)});
}

void LargestFacePeakMemory(benchmark::State& state, bool wholeDecode, int form)
{
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("vesk-largest-face-" + std::to_string(::getpid()) + ".bmp")).string();
    {
        const std::vector<std::uint8_t> bytes = form == 1 ? oneBitFile(8192) : sign::encodeBmp(sign::Bitmap(2048, 2047));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    long rise = 0;
    for (auto _ : state) {
        malloc_trim(0); // what earlier runs freed is given back, so it is not counted as already there
        resetPeak();
        const long before = statusField("VmRSS:");
        {
            sign::Bitmap face = wholeDecode ? sign::readBmpFile(path) : sign::readFaceFile(path);
            benchmark::DoNotOptimize(face.pixels.data());
        }
        rise = statusField("VmHWM:") - before;
    }
    std::filesystem::remove(path);
    state.counters["peak_rise_MiB"] = double(rise) / 1024.0;
}

#ifdef VESK_SIGN_COMMAND
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The command's peak resident memory in KiB (its whole run), or -1 when it failed.
long commandPeak(const std::filesystem::path& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), VESK_SIGN_COMMAND);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VESK_SIGN_COMMAND, nullptr, nullptr, argv.data(), environ);
    std::filesystem::current_path(before);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void CommandLargeFacePeakMemory(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vesk-command-face-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "large");
    fs::copy(std::string(VESK_SOURCE_DIR) + "/Faces", folder / "Faces");
    fs::copy(std::string(VESK_SOURCE_DIR) + "/Faces", folder / "large/Faces");
    fs::copy(std::string(VESK_SOURCE_DIR) + "/Faces", folder / "other");
    writeFile(folder / "large/Faces/22.bmp", oneBitFile(8192));
    writeFile(folder / "other/22.bmp", oneBitFile(8192));
    long sample = 0, working = 0, faces = 0;
    for (auto _ : state) {
        sample = commandPeak(folder, {"--face", "22", "-o", "sample.png"});
        working = commandPeak(folder / "large", {"--face", "22", "-o", "working.png"});
        faces = commandPeak(folder, {"--face", "22", "--faces", "other", "-o", "faces.png"});
    }
    fs::remove_all(folder);
    if (sample < 0 || working < 0 || faces < 0) {
        state.SkipWithError("the command failed");
        return;
    }
    state.counters["sample_faces_MiB"] = double(sample) / 1024.0;
    state.counters["dot_Faces_MiB"] = double(working) / 1024.0;
    state.counters["faces_dir_MiB"] = double(faces) / 1024.0;
    state.counters["faces_dir_over_dot_Faces"] = double(faces) / double(working);
}
BENCHMARK(CommandLargeFacePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_CAPTURE(LargestFacePeakMemory, face_1bit_8192, false, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LargestFacePeakMemory, whole_1bit_8192, true, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LargestFacePeakMemory, face_32bit_2048, false, 32)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LargestFacePeakMemory, whole_32bit_2048, true, 32)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(ReadFaceFromDisk)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(DecodeFace)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
