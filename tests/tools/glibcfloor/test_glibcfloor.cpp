// glibcfloor (tools/glibcfloor): a library asking libc.so.6 for dlopen,
// dlsym and dlclose at GLIBC_2.34 is lowered to the architecture's first
// version, read back with readelf, and still loads and works on this C
// library; libraries it cannot lower are refused, naming what is in the way;
// broken and short ELF files are refused without a change; a second run
// changes nothing; and the command writes only whole files.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "emulator.h"
#include "glibc_floor.h"
#include "readelf_text.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// The version libdl.so.2 defines dlopen at before glibc 2.34, on the
// architecture these tests and their fixtures are built for.
#if defined(__aarch64__)
const std::string kFirst = "2.17";
#elif defined(__arm__)
const std::string kFirst = "2.4";
#elif defined(__x86_64__)
// Held without the "GLIBC_" prefix, which the tests put in front: here "GLIBC_" + kFirst gives
// "GLIBC_2.2.5".
const std::string kFirst = "2.2.5";
#else
#error "glibcfloor's tests know no first GLIBC version for this architecture"
#endif

// The fixtures are built for this architecture, so their class is this one's.
#if __SIZEOF_POINTER__ == 8
using Ehdr = Elf64_Ehdr;
using Shdr = Elf64_Shdr;
using Dyn = Elf64_Dyn;
#else
using Ehdr = Elf32_Ehdr;
using Shdr = Elf32_Shdr;
using Dyn = Elf32_Dyn;
#endif

// A file that cannot be opened gives an empty vector, as the stream iterators are at their end
// from the start. A wrong fixture path therefore shows up as a refusal ("not an ELF file"), not as
// a read error.
Bytes read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is closed, and so flushed, on return, which matters
// because readelf or dlopen opens the file right afterwards.
void write_bytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Single quotes keep spaces and "$" in a path from being read by the shell. The word itself must
// hold no single quote, since that would end the quoting.
std::string quoted(const std::string& word) { return "'" + word + "'"; }

// A shell command's standard output (and its exit status, when asked).
std::string output_of(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    // Read to the end before pclose: closing the pipe early would cut off a command that is still
    // writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose waits for the command and returns a wait status, not an exit code: on Linux exit code
    // 2 arrives as 512, and WEXITSTATUS makes it 2 again. A command ended by a signal has no exit
    // code and is given as -1.
    int raw = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// What readelf reads of an ELF file.
using Needs = std::map<std::string, std::set<std::string>>;
// Maps each needed library to the versions asked of it, so needs["libc.so.6"] of the unchanged
// fixture contains "GLIBC_2.34".
Needs needs_of(const fs::path& elf)
{
    return readelf_text::version_needs(output_of("readelf --version-info --wide " + quoted(elf.string())));
}
// Maps each undefined symbol to the version it asks for, such as "dlopen" to "GLIBC_2.34".
// Comparing two whole maps shows that no other symbol has moved.
std::map<std::string, std::string> undefined_symbols(const fs::path& elf)
{
    return readelf_text::undefined_versions(output_of("readelf --dyn-syms --wide " + quoted(elf.string())));
}

// A scratch directory that lives as long as the object. The process id keeps test programs running
// side by side apart, but two objects alive in one process would share, and wipe, the same
// directory, so a test makes just one.
struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("glibcfloor-test-" + std::to_string(::getpid()));
        // A run that was killed may have left a directory under the same process id, and tests
        // that list the directory count on it starting empty.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Lowers a copy of the input in memory and writes it out, whether or not lowering succeeded. A
// caller must check outcome.ok before it takes the output for a lowered library. The default
// ceiling, 2.30, lies below the fixture's GLIBC_2.34 and so forces the change.
glibcfloor::Outcome lowered(const fs::path& input, const fs::path& output, const std::string& ceiling = "2.30")
{
    Bytes bytes = read_bytes(input);
    glibcfloor::Outcome outcome = glibcfloor::lower(bytes, ceiling);
    write_bytes(output, bytes);
    return outcome;
}

TEST(GlibcFloor, FixturesAskForTheNewDlopen)
{
    // What the tests below rest on: the fixture as the linker made it.
    Needs needs = needs_of(FIXTURE_DL);
    // operator[] gives an empty set for a library that is not listed, so a missing libc.so.6 fails
    // here as a count of 0.
    EXPECT_EQ(needs["libc.so.6"].count("GLIBC_2.34"), 1u);
    auto symbols = undefined_symbols(FIXTURE_DL);
    for (const char* name : {"dlopen", "dlsym", "dlclose"})
        EXPECT_EQ(symbols[name], "GLIBC_2.34") << name;
    // libdl.so.2 has to be among the needed libraries because lower() finds the older versions
    // through it; FIXTURE_NO_LIBDL below is refused for lacking it.
    EXPECT_NE(output_of("readelf -d " + quoted(FIXTURE_DL)).find("[libdl.so.2]"), std::string::npos);
}

// The lowered library's needs, read back with readelf, are the fixture's
// less libc.so.6's GLIBC_2.34; the three functions ask for the first
// version and every other symbol is as it was.
TEST(GlibcFloor, LowersDlopenDlsymAndDlcloseToTheFirstVersion)
{
    TempDir tmp;
    const fs::path out = tmp.path / "lowered.so";
    glibcfloor::Outcome outcome = lowered(FIXTURE_DL, out);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const std::string first = "GLIBC_" + kFirst;
    // Compared as a set because the order in which the functions are reported does not matter
    // here.
    std::set<std::string> lines(outcome.lowered.begin(), outcome.lowered.end());
    EXPECT_EQ(lines, (std::set<std::string>{"dlopen: GLIBC_2.34 -> " + first, "dlsym: GLIBC_2.34 -> " + first,
                                            "dlclose: GLIBC_2.34 -> " + first}));
    // The set above would hide a line reported twice; the size of the list itself does not.
    EXPECT_EQ(outcome.lowered.size(), 3u);

    Needs want = needs_of(FIXTURE_DL);
    // The expected table is the fixture's with one version erased and none added, so the version
    // the three functions move to must be one the fixture already needed.
    want["libc.so.6"].erase("GLIBC_2.34");
    EXPECT_EQ(needs_of(out), want);
    // Works out the highest version left, independently of the tool. substr(6) drops "GLIBC_", so
    // "GLIBC_2.17" becomes "2.17", and compare_versions is needed because plain text order would
    // put "2.4" above "2.17".
    std::string highest;
    for (const auto& [file, versions] : want)
        for (const std::string& version : versions)
            if (highest.empty() || glibcfloor::compare_versions(version.substr(6), highest) > 0)
                highest = version.substr(6);
    EXPECT_EQ(outcome.highest, highest);
    EXPECT_LE(glibcfloor::compare_versions(highest, "2.30"), 0) << highest;

    // Starts from the fixture's own symbols and replaces three entries, so the comparison below
    // also covers the symbols that must stay as they were.
    auto symbols = undefined_symbols(FIXTURE_DL);
    for (const char* name : {"dlopen", "dlsym", "dlclose"})
        symbols[name] = first;
    EXPECT_EQ(undefined_symbols(out), symbols);
    // The section header and DT_VERNEEDNUM agree with the table readelf read.
    std::string dynamic = output_of("readelf -d " + quoted(out.string()));
    // DT_VERNEEDNUM counts libraries, not versions: two libraries give 2, however many versions
    // each lists. The spaces before the number and the newline after it keep 2 from matching 12 or
    // 20.
    EXPECT_TRUE(std::regex_search(dynamic, std::regex("\\(VERNEEDNUM\\) +" + std::to_string(want.size()) + "\n")))
        << dynamic;
    // The order of the redirections matters: stderr is first pointed at the pipe, then stdout is
    // thrown away, so only readelf's warnings come back. The other way round both would be lost.
    // An empty result means readelf had no complaint about the version tables.
    EXPECT_EQ(output_of("readelf --version-info --wide " + quoted(out.string()) + " 2>&1 >/dev/null"), "");
}

// On this C library (2.34 or later) the lowered functions bind to libc's
// old versions, and work.
TEST(GlibcFloor, LoweredLibraryLoadsAndItsDlopenWorks)
{
    TempDir tmp;
    const fs::path out = tmp.path / "lowered.so";
    ASSERT_TRUE(lowered(FIXTURE_DL, out).ok);
    // RTLD_NOW binds every function while loading, so a version this C library lacks fails here
    // with a message from dlerror, not later at the first call.
    void* library = dlopen(out.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto has_symbol = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(library, "fixture_has_symbol"));
    ASSERT_NE(has_symbol, nullptr);
    // The three answers take the fixture through each of its returns: loaded and found, loaded but
    // not found, and not loaded. The first two go through the lowered dlopen, dlsym and dlclose
    // together.
    EXPECT_EQ(has_symbol("libm.so.6", "cos"), 1);
    EXPECT_EQ(has_symbol("libm.so.6", "no_such_function"), 0);
    EXPECT_EQ(has_symbol("libno-such-library.so.0", "cos"), -1);
    dlclose(library);
}

TEST(GlibcFloor, SecondRunAndSameInputGiveTheSameBytes)
{
    Bytes original = read_bytes(FIXTURE_DL);
    Bytes once = original, again = original;
    ASSERT_TRUE(glibcfloor::lower(once, "2.30").ok);
    ASSERT_TRUE(glibcfloor::lower(again, "2.30").ok);
    EXPECT_EQ(once, again);
    // Without this, a lower() that did nothing would pass the comparison above, as both copies
    // start out equal.
    EXPECT_NE(once, original);
    Bytes twice = once;
    glibcfloor::Outcome outcome = glibcfloor::lower(twice, "2.30");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The library is already within the ceiling after the first run, so the second succeeds with
    // nothing to report.
    EXPECT_TRUE(outcome.lowered.empty());
    EXPECT_EQ(twice, once);
}

// A ceiling the library already meets changes nothing.
TEST(GlibcFloor, LibraryWithinTheCeilingIsLeftAsItIs)
{
    Bytes original = read_bytes(FIXTURE_DL), bytes = original;
    // 2.36 lies above the GLIBC_2.34 that the dl functions ask for. Having nothing to do counts as
    // success with an empty list, not as a refusal.
    glibcfloor::Outcome outcome = glibcfloor::lower(bytes, "2.36");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_TRUE(outcome.lowered.empty());
    EXPECT_EQ(bytes, original);
}

TEST(GlibcFloor, RefusesWhatItCannotLower)
{
    // Each entry of "said" must occur in the error, but the error may say more. With a ceiling of
    // 2.32, pthread_create at 2.34 is too new as well, yet that case checks only for fstat at
    // 2.33.
    const struct {
        const char* what;
        const char* file;
        std::string ceiling;
        std::vector<std::string> said;
    } cases[] = {
        {"a symbol with no older version", FIXTURE_FOREIGN, "2.30", {"fstat@GLIBC_2.33", "pthread_create@GLIBC_2.34"}},
        {"below fstat's version", FIXTURE_FOREIGN, "2.32", {"fstat@GLIBC_2.33"}},
        {"no libdl.so.2 to find dlopen in", FIXTURE_NO_LIBDL, "2.30", {"does not need libdl.so.2", "patchelf --add-needed"}},
        {"a ceiling that is no version", FIXTURE_DL, "2.x", {"not a version"}},
        {"an empty ceiling", FIXTURE_DL, "", {"not a version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes original = read_bytes(c.file), bytes = original;
        glibcfloor::Outcome outcome = glibcfloor::lower(bytes, c.ceiling);
        EXPECT_FALSE(outcome.ok);
        for (const std::string& words : c.said)
            EXPECT_NE(outcome.error.find(words), std::string::npos) << outcome.error;
        // lower() works on the caller's bytes in place, so a refusal must leave them exactly as
        // they came, with no half-made edit.
        EXPECT_EQ(bytes, original);
    }
    // The dl functions alone are not named: only what is in the way is.
    Bytes bytes = read_bytes(FIXTURE_FOREIGN);
    EXPECT_EQ(glibcfloor::lower(bytes, "2.30").error.find("dlopen"), std::string::npos);
}

// Reads a T at `offset`, or changes it.
template <class T>
T get(const Bytes& bytes, size_t offset)
{
    // Copied out with memcpy because the offset need not be aligned for T. Nothing checks the
    // range: offset + sizeof(T) must lie within the bytes.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
template <class T>
void put(Bytes& bytes, size_t offset, const T& value)
{
    // Overwrites in place and never grows the file, so the same range rule holds as for get().
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Where the header of the section of `type` lies in the file.
size_t section_header(const Bytes& elf, Elf32_Word type)
{
    // The result is the offset of the header, not of the section's contents, and the first section
    // of that type wins. On a 64-bit file, where a header takes 64 bytes, index 3 with e_shoff
    // 14000 gives 14000 + 3 * 64 = 14192.
    Ehdr header = get<Ehdr>(elf, 0);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        size_t at = header.e_shoff + i * sizeof(Shdr);
        if (get<Shdr>(elf, at).sh_type == type)
            return at;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has
    // to be returned; 0 is not the place of a section header.
    ADD_FAILURE() << "no section of type " << type;
    return 0;
}
// Changes the section header of `type`.
void edit_section(Bytes& elf, Elf32_Word type, const std::function<void(Shdr&)>& change)
{
    // The change is made on a copy of the header, which is then written back to the same place.
    // The file must still be intact enough for its section headers to be found.
    size_t at = section_header(elf, type);
    Shdr section = get<Shdr>(elf, at);
    change(section);
    put(elf, at, section);
}
// Changes the first dynamic entry with `tag`.
void edit_dynamic(Bytes& elf, Elf64_Sxword tag, const std::function<void(Dyn&)>& change)
{
    // The entries are found through the section header, so a case that edits both must not damage
    // that header first.
    Shdr dynamic = get<Shdr>(elf, section_header(elf, SHT_DYNAMIC));
    for (size_t at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size; at += sizeof(Dyn)) {
        Dyn entry = get<Dyn>(elf, at);
        if (entry.d_tag == tag) {
            change(entry);
            put(elf, at, entry);
            return;
        }
    }
    ADD_FAILURE() << "no dynamic entry " << tag;
}
// The offset of the first Elf32_Verneed, with its first Elf32_Vernaux expected right behind it, as
// the cases below assume. The 32-bit and 64-bit forms of these records have the same layout, so
// the Elf32 types serve both classes.
size_t verneed_offset(const Bytes& elf) { return get<Shdr>(elf, section_header(elf, SHT_GNU_verneed)).sh_offset; }

TEST(GlibcFloor, RefusesBrokenAndShortFilesWithoutAChange)
{
    // Each case damages its own copy of this one good file, so no damage carries over to the next
    // case.
    const Bytes good = read_bytes(FIXTURE_DL);
    // Taken from the good file up front, for the case that cuts the file ten bytes into its
    // section headers.
    const size_t shoff = get<Ehdr>(good, 0).e_shoff;
    const struct {
        const char* what;
        std::function<void(Bytes&)> breaks;
        const char* said;
    } cases[] = {
        {"an empty file", [](Bytes& e) { e.clear(); }, "not an ELF file"},
        {"the magic alone", [](Bytes& e) { e.resize(4); }, "not an ELF file"},
        {"not ELF", [](Bytes& e) { e[1] = 'X'; }, "not an ELF file"},
        {"a cut header", [](Bytes& e) { e.resize(sizeof(Ehdr) - 1); }, "shorter than an ELF header"},
        {"cut before the section headers", [&](Bytes& e) { e.resize(shoff + 10); }, "section headers lie outside"},
        {"one byte short", [](Bytes& e) { e.pop_back(); }, "section headers lie outside"},
        {"an unknown class", [](Bytes& e) { e[EI_CLASS] = 7; }, "unknown class"},
        {"big-endian", [](Bytes& e) { e[EI_DATA] = ELFDATA2MSB; }, "little-endian"},
        {"an unknown ELF version", [](Bytes& e) { e[EI_VERSION] = 9; }, "unknown version"},
        {"section headers of another size", [](Bytes& e) { put(e, offsetof(Ehdr, e_shentsize), Elf32_Half(sizeof(Shdr) + 4)); },
         "unexpected size"},
        {"section headers past the end", [](Bytes& e) { put(e, offsetof(Ehdr, e_shoff), decltype(Ehdr::e_shoff)(-64)); },
         "section headers lie outside"},
        {"no section headers", [](Bytes& e) { put(e, offsetof(Ehdr, e_shnum), Elf32_Half(0)); }, "no section headers"},
        {"version needs past the end",
         [](Bytes& e) { edit_section(e, SHT_GNU_verneed, [&](Shdr& s) { s.sh_offset = e.size() - 8; }); },
         "a section lies outside the file"},
        {"a count the table cannot hold",
         [](Bytes& e) {
             // Both counts are raised to 1000 together. If only sh_info changed, the file would be
             // refused because the two disagree, as the next case shows, and the check against the
             // table's size would not be reached.
             edit_section(e, SHT_GNU_verneed, [](Shdr& s) { s.sh_info = 1000; });
             edit_dynamic(e, DT_VERNEEDNUM, [](Dyn& d) { d.d_un.d_val = 1000; });
         },
         "counts more needs than it holds"},
        {"a count the dynamic section does not share",
         [](Bytes& e) { edit_section(e, SHT_GNU_verneed, [](Shdr& s) { s.sh_info += 1; }); }, "disagree"},
        {"a version table the dynamic section does not name",
         [](Bytes& e) { edit_dynamic(e, DT_VERSYM, [](Dyn& d) { d.d_un.d_ptr += 2; }); }, "disagree"},
        {"a chain that ends early",
         [](Bytes& e) { put(e, verneed_offset(e) + sizeof(Elf32_Verneed) + offsetof(Elf32_Vernaux, vna_next), Elf32_Word(0)); },
         "chain ends before its count"},
        {"versions outside the table",
         [](Bytes& e) { put(e, verneed_offset(e) + offsetof(Elf32_Verneed, vn_aux), Elf32_Word(0x100000)); },
         "outside .gnu.version_r"},
        {"more versions than the table holds",
         [](Bytes& e) { put(e, verneed_offset(e) + offsetof(Elf32_Verneed, vn_cnt), Elf32_Half(0xffff)); },
         "counts more versions"},
        {"a version name outside the strings",
         [](Bytes& e) { put(e, verneed_offset(e) + sizeof(Elf32_Verneed) + offsetof(Elf32_Vernaux, vna_name), Elf32_Word(0xffffff)); },
         "outside the string table"},
        {"a file name outside the strings",
         [](Bytes& e) { put(e, verneed_offset(e) + offsetof(Elf32_Verneed, vn_file), Elf32_Word(0xffffff)); },
         "outside the string table"},
        {"symbols of another size", [](Bytes& e) { edit_section(e, SHT_DYNSYM, [](Shdr& s) { s.sh_entsize = 7; }); },
         "unexpected size"},
        {"a version table one entry short", [](Bytes& e) { edit_section(e, SHT_GNU_versym, [](Shdr& s) { s.sh_size -= 2; }); },
         "one entry per symbol"},
        {"symbols without strings", [](Bytes& e) { edit_section(e, SHT_DYNSYM, [](Shdr& s) { s.sh_link = 0; }); },
         "names no string table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes broken = good;
        c.breaks(broken);
        // Taken after the damage: a refusal must hand back the broken bytes as they were given,
        // not the good ones.
        const Bytes before = broken;
        glibcfloor::Outcome outcome = glibcfloor::lower(broken, "2.30");
        EXPECT_FALSE(outcome.ok);
        // The wording is checked as well as the refusal, so that a case cannot pass because some
        // other check stopped the file first.
        EXPECT_NE(outcome.error.find(c.said), std::string::npos) << outcome.error;
        EXPECT_EQ(broken, before);
    }
}

// Every length the file may be cut to is refused; so is every header,
// dynamic entry and version need with one byte changed, unless the change
// leaves a file it can lower, which a second run then leaves alone.
TEST(GlibcFloor, CutsAndChangedBytesNeverGoUnnoticed)
{
    const Bytes good = read_bytes(FIXTURE_DL);
    // Tries the lengths 0, 13, 26 and so on, always short of the whole file. As 13 is odd, the
    // cuts fall on every remainder modulo 8 and not just on aligned places.
    for (size_t length = 0; length < good.size(); length += 13) {
        Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
        ASSERT_FALSE(glibcfloor::lower(cut, "2.30").ok) << "cut to " << length;
    }
    // Pairs of start and size within the file: the ELF header first, then the contents of the
    // dynamic section and of the version needs.
    std::vector<std::pair<size_t, size_t>> areas = {{0, sizeof(Ehdr)}};
    for (Elf32_Word type : {SHT_DYNAMIC, SHT_GNU_verneed}) {
        Shdr section = get<Shdr>(good, section_header(good, type));
        areas.emplace_back(section.sh_offset, section.sh_size);
    }
    size_t refused = 0, changed = 0;
    for (const auto& [start, size] : areas) {
        for (size_t at = start; at < start + size; ++at) {
            Bytes bytes = good;
            // XOR with a value other than zero changes every byte it meets: 0x00 becomes 0xa5 and
            // 0x7f becomes 0xda. No round can test an unchanged file by accident.
            bytes[at] ^= 0xa5;
            const Bytes before = bytes;
            glibcfloor::Outcome outcome = glibcfloor::lower(bytes, "2.30");
            ++changed;
            // A refusal needs a message and untouched bytes. There is no lowered result then, so
            // the second run below is skipped.
            if (!outcome.ok) {
                ++refused;
                ASSERT_FALSE(outcome.error.empty()) << at;
                ASSERT_EQ(bytes, before) << at;
                continue;
            }
            // The change was accepted, so the result must be stable: a second run has to succeed
            // and alter nothing.
            Bytes again = bytes;
            ASSERT_TRUE(glibcfloor::lower(again, "2.30").ok) << at;
            ASSERT_EQ(again, bytes) << at;
        }
    }
    // Together these two show that both branches of the loop ran: at least one change was refused
    // and at least one was accepted.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(changed, refused);
}

TEST(GlibcFloor, VersionsCompareAsNumbers)
{
    // The pairs are chosen where text order misleads: as text "2.4" comes after "2.30", but 4 is
    // less than 30. "2.2.5" against "2.3" is settled by the second number, before the third is
    // looked at.
    const struct {
        const char *a, *b;
        int sign;
    } cases[] = {{"2.30", "2.30", 0}, {"2.4", "2.30", -1}, {"2.34", "2.30", 1}, {"2.2.5", "2.3", -1}, {"2.17", "2.4", 1}};
    for (const auto& c : cases) {
        int got = glibcfloor::compare_versions(c.a, c.b);
        // Folds the result to -1, 0 or 1, so the test relies on its sign alone; a result of -7
        // would count as -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
    for (const char* text : {"2.30", "2.2.5", "3"})
        EXPECT_TRUE(glibcfloor::is_version(text)) << text;
    // These are the ways a part can be missing or not be a number: nothing at all, a dot at either
    // end, two dots together, and letters.
    for (const char* text : {"", "2.", ".2", "2..3", "2.x", "PRIVATE"})
        EXPECT_FALSE(glibcfloor::is_version(text)) << text;
}

// The command: a result written whole, a refusal that writes nothing, and
// input or output that is no regular file.
struct ToolRun {
    // The exit code, or -1 when the command was ended by a signal.
    int status;
    std::string out, err;
};
// Runs the command through the shell and collects both of its streams. popen hands back only
// standard output, so standard error goes through a file in the test's directory.
ToolRun run_tool(const TempDir& tmp, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{GLIBCFLOOR_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path err = tmp.path / "stderr.txt";
    ToolRun run;
    run.out = output_of(emulator::shell_command(argv) + " 2>" + quoted(err.string()), &run.status);
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Removed before returning, so that files_in() shows only what the test and the tool have left
    // behind.
    fs::remove(err);
    return run;
}

// Lists every name in the directory, which is how the tests notice a leftover temporary file as
// well as an unwanted output.
std::set<std::string> files_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(GlibcFloorCommand, WritesTheLoweredLibraryWhole)
{
    TempDir tmp;
    const fs::path in = tmp.path / "in.so", out = tmp.path / "out.so";
    fs::copy_file(FIXTURE_DL, in);
    ToolRun run = run_tool(tmp, {"--max-glibc", "2.30", in.string(), out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("dlopen: GLIBC_2.34 -> GLIBC_" + kFirst), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(out.string() + ": needs at most GLIBC_"), std::string::npos) << run.out;
    // The expected bytes come from calling lower() directly, so the command is held to the same
    // result as the library function.
    Bytes want = read_bytes(in);
    ASSERT_TRUE(glibcfloor::lower(want, "2.30").ok);
    EXPECT_EQ(read_bytes(out), want);
    // A new file: 0644 less the umask, as every file the game writes.
    const mode_t mask = umask(0);
    // The umask can be read only by setting it, so it is set to 0 and put back at once, before any
    // file is created.
    umask(mask);
    // With a umask of 022 this expects 0644; with 077 it expects 0600.
    EXPECT_EQ(static_cast<mode_t>(fs::status(out).permissions()), 0644 & ~mask);
    EXPECT_EQ(files_in(tmp.path), (std::set<std::string>{"in.so", "out.so"}));

    // In place, a second time: the same bytes, and the file's own permissions.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Input and output are the same path here, and the file is already lowered, so its contents
    // must come out unchanged.
    run = run_tool(tmp, {"--max-glibc", "2.30", out.string(), out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(out), want);
    // The permissions set above are 0640. Under a umask of 022 a newly made file would have 0644,
    // so finding 0640 shows that the old file's permissions were kept.
    EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(files_in(tmp.path), (std::set<std::string>{"in.so", "out.so"}));
}

TEST(GlibcFloorCommand, RefusalWritesNothing)
{
    TempDir tmp;
    const fs::path out = tmp.path / "out.so";
    ToolRun run = run_tool(tmp, {"--max-glibc", "2.30", FIXTURE_FOREIGN, out.string()});
    // Exit code 1 means the library was read but cannot be lowered; the next test expects 2 for
    // bad arguments and for files that cannot be used.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pthread_create@GLIBC_2.34"), std::string::npos) << run.err;
    EXPECT_TRUE(files_in(tmp.path).empty());
}

TEST(GlibcFloorCommand, InputAndOutputMustBeRegularFiles)
{
    TempDir tmp;
    const fs::path fifo = tmp.path / "fifo", out = tmp.path / "out.so";
    // Nothing ever opens the other end of this FIFO, so a tool that waited on it would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer: the open must not wait for one.
    ToolRun run = run_tool(tmp, {"--max-glibc", "2.30", fifo.string(), out.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    // Nor is a FIFO in OUTPUT's place written through.
    run = run_tool(tmp, {"--max-glibc", "2.30", FIXTURE_DL, fifo.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("left alone"), std::string::npos) << run.err;
    // An input that does not exist gets the same exit code as one of the wrong kind.
    run = run_tool(tmp, {"--max-glibc", "2.30", (tmp.path / "missing.so").string(), out.string()});
    EXPECT_EQ(run.status, 2);
    // The tool is not expected to create missing folders for its output.
    run = run_tool(tmp, {"--max-glibc", "2.30", FIXTURE_DL, (tmp.path / "no/such/folder/out.so").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    // The ceiling is given without --max-glibc, which must be answered with the usage text and not
    // taken as a file name.
    run = run_tool(tmp, {"2.30", FIXTURE_DL, out.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
    // After all five runs only the FIFO is left: no out.so, no temporary file and no folder made
    // on the way.
    EXPECT_EQ(files_in(tmp.path), std::set<std::string>{"fifo"});
}

}  // namespace
