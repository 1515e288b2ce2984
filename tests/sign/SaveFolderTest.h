/*
 * Gives each save test a folder under /tmp made by mkdtemp and a target path inside it that names
 * no file yet. SetUp fills both, so the helpers that look into the folder work only after it has
 * run. The other helpers read back bytes, names and modes and build the expected error texts.
 */
#pragma once
// A fresh folder for each test of the save, and what the tests look at in it.
#include "WriterPictures.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class SaveFolderTest : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;

    std::filesystem::path folder;
    std::string target;
    Bytes picture = sign::encodeBmp(writer_pictures::signSnapshot());

    void SetUp() override
    {
        char name[] = "/tmp/vesk-save-XXXXXX";
        // mkdtemp writes the name it chose over the six X's, so it needs this writable array and
        // not a string literal.
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        target = (folder / "Image01.bmp").string();
    }
    void TearDown() override
    {
        // A test may have taken write access from the folder, and its entries could then not be
        // deleted.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    static Bytes read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), {}};
    }
    static Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> namesIn(const std::filesystem::path& where) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> namesInFolder() const { return namesIn(folder); }
    // Whether the file system here has unnamed files (O_TMPFILE); without, the save's
    // other road is taken by making them fail.
    bool hasUnnamedFiles() const
    {
        // The file opened here has no name, so the probe leaves nothing for namesInFolder to find.
        const int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0)
            return false;
        close(probe);
        return true;
    }
    static mode_t modeOf(const std::string& path)
    {
        struct stat st {};
        stat(path.c_str(), &st);
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 gives
        // 0644.
        return st.st_mode & 07777;
    }
    static mode_t currentUmask()
    {
        // The mask can only be read by setting another, so it is 0 for a moment and then put back.
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }
    static std::string createPrefix(const std::string& path)
    {
        return "Impossible de créer le fichier \"" + path + "\". ";
    }
    static std::string createText(const std::string& path, int error)
    {
        return createPrefix(path) + sign::systemErrorText(error);
    }
};
