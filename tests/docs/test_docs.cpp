// The guides (label docs): README.md, docs/*.md and the READMEs of the
// end-to-end tests and the fuzz targets name only scripts, files,
// targets, options and labels that exist, their links and anchors resolve,
// the README stays a front page, and the promises of docs/performance.md
// that are measured on the built game hold. The checker itself is tried on
// planted faults first.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "command.h"
#include "doc_promises.h"
#include "docs_check.h"

namespace docs {
namespace {

// Tries the anchor maker, the scanner and the checker on small inputs with known answers, then
// turns the same checker on the real source tree and build folder. Both folders come in as macros
// set by the build. The planted cases run against a scratch repository of their own, so they do
// not depend on the state of the real guides. The last tests hold the README to a length and the
// built game's static data to the figure its guide promises.
const fs::path SOURCE = TWINFALL_SOURCE_DIR;
const fs::path BUILD = TWINFALL_BINARY_DIR;

// Each item ends in a line break, the last one too, which is why the expected strings in the tests
// close with \n.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST(HeadingAnchor, IsGitHubs)
{
    // The rows pair what is dropped with what is kept: apostrophes, slashes and dots go without a
    // trace, while a dash or × between two spaces leaves two hyphens. An accented letter stays as
    // its two UTF-8 bytes.
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Undo, redo and records", "undo-redo-and-records"},
        {"The launcher's variables", "the-launchers-variables"},
        {"`stagekit` and `bench/stages.sh`", "stagekit-and-benchstagessh"},
        {"Stage numbers — and the title", "stage-numbers--and-the-title"},
        {"10 × 8 cells", "10--8-cells"},
        {"Café [link](x.md)", "caf\xc3\xa9-link"},
        {"snake_case_kept", "snake_case_kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heading_anchor(c.heading), c.anchor) << c.heading;
}

TEST(ScanMarkdown, ReadsCodeLinksAndAnchorsAsGitHubRendersThem)
{
    Scan scan = scan_markdown("# Top\n"
                              "Run `scripts/a.sh\n--x` and [b](b.md#c), ![p](p.png).\n"
                              "| `ctest -L 'unit\\|e2e'` | [in a table](t.md) |\n"
                              "`[not a link](n.md)` and ``two `ticks` ``\n"
                              "```sh\n"
                              "cmake --build build   # [no](link.md)\n"
                              "```\n"
                              "## Top\n"
                              "[ref]: r.md\n");
    std::vector<std::string> code, links;
    for (const Piece& p : scan.code)
        code.push_back(std::to_string(p.line) + " " + p.text);
    for (const Piece& p : scan.links)
        links.push_back(std::to_string(p.line) + " " + p.text);
    EXPECT_EQ(joined(code), "7 cmake --build build   # [no](link.md)\n"
                            "2 scripts/a.sh --x\n"
                            "4 ctest -L 'unit|e2e'\n"
                            "5 [not a link](n.md)\n"
                            "5 two `ticks`\n");
    EXPECT_EQ(joined(links), "3 b.md#c\n3 p.png\n4 t.md\n10 r.md\n");
    EXPECT_EQ(scan.anchors, (std::set<std::string>{"top", "top-1"}));
}

// A small repository with a fault planted in its README, one case a row: the
// problem the check must report, or none.
TEST(CheckMarkdown, ReportsEachPlantedFault)
{
    dist::Scratch repo_dir("docs-check");
    // The build folder lies inside the source folder on purpose, so that the walk over the CMake
    // files has something to skip.
    const fs::path src = repo_dir.path / "src", build = repo_dir.path / "src/build";
    dist::write_file(src / "scripts/ok.sh", "#!/bin/sh\n");
    // Without this bit the good case would report the script as not executable; plain.sh below
    // goes without it for the case that expects just that.
    fs::permissions(src / "scripts/ok.sh", fs::perms::owner_exec, fs::perm_options::add);
    dist::write_file(src / "scripts/plain.sh", "#!/bin/sh\n");
    dist::write_file(src / "bench/run.sh", "#!/bin/sh\n");
    fs::permissions(src / "bench/run.sh", fs::perms::owner_exec, fs::perm_options::add);
    // The repeated heading gives the anchors a-section and a-section-1, and the good case links to
    // the second.
    dist::write_file(src / "docs/guide.md", "# Guide\n## A section\n## A section\n");
    dist::write_file(src / "docs/pic.png", "png");
    dist::write_file(src / "tests/one.cpp", "");
    // One file feeds the three sets: the option, the target game, the label unit after LABELS, and
    // the label e2e from the second argument of the last call.
    dist::write_file(src / "CMakeLists.txt", "option(TWINFALL_OK \"ok\" OFF)\nadd_executable(game main.cpp)\n"
                                             "set_tests_properties(t PROPERTIES LABELS unit)\n"
                                             "twinfall_e2e_test(test_x e2e any x.cpp)\n");
    // A build folder inside the source tree is not read for CMake files.
    dist::write_file(build / "CMakeLists.txt", "add_executable(stray x.cpp)\nset_property(TEST x PROPERTY LABELS stray)\n");
    dist::write_file(build / "tools/kit", "");

    const struct {
        const char* name;
        const char* markdown;
        const char* problem;  // a part of the one problem reported; "" for none
    } cases[] = {
        {"all good",
         "# Read me\n[g](docs/guide.md#a-section-1) ![p](docs/pic.png) [top](#read-me) [web](https://x.org/a#b)\n"
         "`scripts/ok.sh --x` `build/tools/kit` `tests/one.cpp` `scripts/*.sh` `data/save.sav`\n"
         "```sh\nctest --test-dir build -L 'unit|e2e' -LE e2e\nX=1 bench/run.sh && cmake --build build --target game\n"
         "cmake -S . -B build -DTWINFALL_OK=ON\n```\n",
         ""},
        {"broken link", "[x](docs/missing.md)\n", "link docs/missing.md: no such file"},
        {"broken picture", "![x](docs/none.png)\n", "link docs/none.png: no such file"},
        {"broken anchor", "[x](docs/guide.md#nowhere)\n", "no such heading in docs/guide.md"},
        {"broken anchor here", "# Top\n[x](#bottom)\n", "link #bottom: no such heading here"},
        {"a link out of the repository", "[x](../../etc/passwd)\n", "leaves the repository"},
        {"missing script", "Run `scripts/gone.sh --test`.\n", "`scripts/gone.sh`: no such file"},
        {"missing script in a block", "```sh\nnice bench/gone.sh   # long\n```\n", "`bench/gone.sh`: no such file"},
        {"a span over two lines", "Run `scripts/gone.sh\n--x`.\n", "README.md:1: `scripts/gone.sh`"},
        {"script not executable", "`scripts/plain.sh`\n", "`scripts/plain.sh`: not executable"},
        {"unknown label", "`scripts/ok.sh -L 'unit|nightly'`\n", "label `nightly`"},
        {"a label of a build folder", "`ctest -L stray`\n", "label `stray`"},
        {"unknown target", "```\ncmake --build build --target nothing\n```\n", "target `nothing`"},
        {"unknown option", "`cmake -S . -B b -DTWINFALL_NOPE=ON`\n", "option `TWINFALL_NOPE`"},
        {"missing build output", "`build/tools/none`\n", "`build/tools/none`: the build makes no such file"},
        {"missing source file", "`tests/none.cpp`\n", "`tests/none.cpp`: no such file"},
        {"a module named without its extension", "`tests/one` `tests/two`\n", "`tests/two`: no such file"},
        {"a link inside code is no link", "`[a](nowhere.md)` ``[b](nowhere.md)``\n", ""},
    };
    // Read once before the loop, as the cases replace nothing but the README and leave the CMake
    // files alone.
    const Repo repo = read_repo(src, build);
    // Comparing the whole set also shows that the label stray from the build folder was not picked
    // up.
    EXPECT_EQ(repo.labels, (std::set<std::string>{"unit", "e2e"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dist::write_file(src / "README.md", c.markdown);
        std::vector<std::string> problems = check_markdown(repo, "README.md");
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            // Exactly one problem is asked for, so a case also fails if its sound parts are
            // reported. It has to be an ASSERT, as problems[0] below must exist; a failure here
            // ends the test and the cases after it do not run.
            ASSERT_EQ(problems.size(), 1u) << joined(problems);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

// The README, the guides, and the READMEs of two folders of the source.
std::vector<fs::path> guides()
{
    std::vector<fs::path> files = {"README.md", "tests/e2e/README.md", "fuzz/README.md"};
    // Looks at docs/ itself and not at folders below it. The paths are made relative to SOURCE
    // because check_markdown expects them so.
    for (const auto& entry : fs::directory_iterator(SOURCE / "docs"))
        if (entry.path().extension() == ".md")
            files.push_back(fs::relative(entry.path(), SOURCE));
    return files;
}

TEST(Guides, NameOnlyWhatExistsAndLinkOnlyWhatResolves)
{
    const Repo repo = read_repo(SOURCE, BUILD);
    // The labels the guides name, and the ones scripts/test.sh's default run
    // leaves out, must be found by the reading of the CMake files.
    for (const char* label : {"unit", "e2e", "stages", "dist", "docs", "full", "package", "web", "bundle", "port"})
        EXPECT_TRUE(repo.labels.count(label)) << label;
    const std::vector<fs::path> files = guides();
    // Three files are named outright, so this asks for at least three more from docs/; otherwise a
    // misplaced folder could let the loop pass with little to check.
    EXPECT_GE(files.size(), 6u);
    for (const fs::path& file : files) {
        std::vector<std::string> problems = check_markdown(repo, file);
        // EXPECT lets the loop go on, so one run lists the problems of every guide.
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

TEST(Guides, TheReadmeStaysAFrontPage)
{
    std::istringstream readme(dist::read_file(SOURCE / "README.md"));
    int lines = 0;
    // A last line without a line break is counted as well.
    for (std::string line; std::getline(readme, line);)
        lines++;
    EXPECT_LE(lines, 150) << "README.md is the front page; the rest belongs in docs/";
}

// The game program's static data, as `size` counts it: .data and .bss.
long static_bytes(const std::string& program)
{
    dist::Outcome r = dist::run({TWINFALL_SIZE, "--format=berkeley", program}, dist::environment_without({}));
    // EXPECT and not ASSERT, as a fatal assertion needs a function that returns void.
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    std::string header;
    std::getline(out, header);
    // The row under the header begins with text, data and bss; text is read just to get past it.
    // With no output the values stay at -1, which the caller's check for a positive size turns
    // into a failure.
    long text = -1, data = -1, bss = -1;
    out >> text >> data >> bss;
    return data < 0 || bss < 0 ? -1 : data + bss;
}

TEST(Promises, StaticBytesOfTheGameProgram)
{
#if TWINFALL_SANITIZED
    GTEST_SKIP() << "a sanitizer build pads the game's static data";
#endif
    const double promised = promised_at_most(dist::read_file(SOURCE / "docs/performance.md"),
                                             "the game program's static data", "bytes");
    // Stops here if the guide states no usable figure, since the limits below would mean nothing.
    ASSERT_GT(promised, 0) << "docs/performance.md states no promise of the game's static data";
    const long measured = static_bytes(TWINFALL_GAME);
    ASSERT_GT(measured, 0);
    // Together with the next check this keeps the size between 90 and 100 percent of the promise.
    // For a promise of 100000 bytes, 95000 passes, 101000 fails here and 89000 fails below.
    EXPECT_LE(measured, promised) << "the game's static data outgrew its promise in docs/performance.md";
    // A promise far above the game is no promise: it must follow the game down.
    EXPECT_GE(measured, promised * 0.9) << "lower the promise in docs/performance.md to the game's " << measured
                                        << " bytes";
}

}  // namespace
}  // namespace docs
