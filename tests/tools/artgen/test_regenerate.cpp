// The committed images are exactly what the generator writes: run artgen
// into a fresh directory and compare every byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include "art.h"
#include "emulator.h"
#include "image_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("artgen-test-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(Regenerate, CommittedImagesMatchTheGeneratorByteForByte)
{
    TempDir tmp;
    const std::string cmd = emulator::shell_command({ARTGEN_EXE, tmp.path.string()}) + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const artgen::ArtFile& f : artgen::art_files()) {
        SCOPED_TRACE(f.name);
        const std::vector<uint8_t> fresh = read_all(tmp.path / f.name);
        const std::vector<uint8_t> committed = read_all(fs::path(arttest::data_dir()) / f.name);
        ASSERT_FALSE(fresh.empty());
        std::size_t at = 0;
        while (at < fresh.size() && at < committed.size() && fresh[at] == committed[at])
            at++;
        EXPECT_TRUE(fresh == committed) << "first difference at byte " << at
                                        << "; regenerate with: artgen data (from the repository root)";
    }
}

// Painting twice gives the same bytes (no state carried between runs).
TEST(Regenerate, PaintingTwiceGivesTheSameBytes)
{
    for (const artgen::ArtFile& f : artgen::art_files())
        EXPECT_TRUE(artgen::encode_bmp565(f.paint()) == artgen::encode_bmp565(f.paint())) << f.name;
}

TEST(Regenerate, UnwritableDirectoryIsReported)
{
    std::string error;
    EXPECT_FALSE(artgen::write_all("/nonexistent-artgen-dir", &error));
    EXPECT_NE(error.find("title.bmp"), std::string::npos) << error;

    TempDir tmp;
    const std::string cmd = emulator::shell_command({ARTGEN_EXE, (tmp.path / "missing").string()}) + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // Status 1 is artgen's own report; a program that could not start at
    // all (a missing emulator, say) ends with 126 or 127.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}
