// The committed images and icons are exactly what the generator writes: run
// artgen into a fresh directory and compare every byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include "art.h"
#include "emulator.h"
#include "icon.h"
#include "image_files.h"
#include "png_file.h"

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

// Empty when equal, else where the first difference is.
std::string difference(const fs::path& fresh_file, const fs::path& committed_file)
{
    const std::vector<uint8_t> fresh = read_all(fresh_file);
    const std::vector<uint8_t> committed = read_all(committed_file);
    if (fresh.empty())
        return "the generator wrote nothing";
    if (fresh == committed)
        return "";
    std::size_t at = 0;
    while (at < fresh.size() && at < committed.size() && fresh[at] == committed[at])
        at++;
    return "first difference at byte " + std::to_string(at) +
           "; regenerate with: artgen data --icons dist/icons (from the repository root)";
}

TEST(Regenerate, CommittedImagesAndIconsMatchTheGeneratorByteForByte)
{
    TempDir tmp;
    const std::string cmd = emulator::shell_command({ARTGEN_EXE, tmp.path.string(), "--icons", (tmp.path / "icons").string()}) +
                            " > /dev/null";
    fs::create_directories(tmp.path / "icons");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const artgen::ArtFile& f : artgen::art_files())
        EXPECT_EQ(difference(tmp.path / f.name, fs::path(arttest::data_dir()) / f.name), "") << f.name;
    const fs::path icons = fs::path(TWINFALL_SOURCE_DIR) / "dist/icons";
    for (const artgen::IconFile& f : artgen::icon_files())
        EXPECT_EQ(difference(tmp.path / "icons" / f.name, icons / f.name), "") << f.name;
}

// Painting twice gives the same bytes (no state carried between runs).
TEST(Regenerate, PaintingTwiceGivesTheSameBytes)
{
    for (const artgen::ArtFile& f : artgen::art_files())
        EXPECT_TRUE(artgen::encode_bmp565(f.paint()) == artgen::encode_bmp565(f.paint())) << f.name;
    std::string error;
    const std::vector<uint8_t> icon = artgen::encode_png(artgen::paint_icon(), &error);
    EXPECT_FALSE(icon.empty()) << error;
    EXPECT_TRUE(icon == artgen::encode_png(artgen::paint_icon(), &error));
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

    // The images can be written, the icons cannot.
    const std::string icons =
        emulator::shell_command({ARTGEN_EXE, tmp.path.string(), "--icons", (tmp.path / "missing").string()}) +
        " > /dev/null 2>&1";
    status = std::system(icons.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_FALSE(artgen::write_icons((tmp.path / "missing").string(), &error));
    EXPECT_NE(error.find("twinfall-16.png"), std::string::npos) << error;
}
