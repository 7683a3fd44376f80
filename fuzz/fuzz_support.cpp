// Scratch folder and file helpers of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

std::filesystem::path scratch;

void remove_scratch()
{
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

}  // namespace

void enter_scratch_dir()
{
    if (!scratch.empty())
        return;
    // In memory where there is a tmpfs: every input writes a file or two.
    const char* tmp = getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/twinfall-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
    scratch = pattern;
    std::filesystem::create_directories(scratch / "data");
    std::filesystem::create_directories(scratch / "stage");
    std::filesystem::current_path(scratch);
    atexit(remove_scratch);
}

void write_file(const char* path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(static_cast<bool>(out));
}

std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
