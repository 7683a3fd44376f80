// The players' sets: stages/*.ini in a play folder found and refused as
// they deserve (hostile files at once, without reading them), loaded with
// the game's scanner, checked by the solver one stage per slice, a press
// stopping a slice, and the verdicts kept by the file's content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "long_think_boards.h"
#include "play_support.h"
#include "player_sets.h"
#include "think.h"

using namespace play;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

// One push wins: the 2 at column 3 pushed right meets its twin.
const Rows EASY = {"##########", "##########", "##########", "###....###",
                   "###2.2.###", "##########", "##########", "##########"};
// A lone block: no push can clear it.
const Rows LONE = {"##########", "##########", "##########", "###....###",
                   "###2...###", "##########", "##########", "##########"};
// The upper 2 falls onto its twin as the stage comes to rest: nothing left.
const Rows FALLS_AWAY = {"##########", "##########", "##########", "###2...###",
                         "###....###", "###2...###", "##########", "##########"};
// With no block to clear, the stage counts as won before any push, so a set that holds it is
// refused without a solve.
const Rows NO_BLOCKS = {"##########", "#........#", "#........#", "#........#",
                        "#........#", "#........#", "#........#", "##########"};

Rows rows_of(const char* const rows[8]) { return Rows(rows, rows + 8); }

// A record in the stage file's letters: "1" wall, "~" empty, a.. blocks.
std::string record(int n, const Rows& rows, char end = ';')
{
    // Indexed by the digit of a test row, so '2' becomes "a" and '3' becomes "f"; the row
    // "###2.2.###" is written "111a~a~111". A row may hold only '#', '.' and digits, since any
    // other character would index outside the table.
    static const char LETTERS[] = "~_afgecdbh";
    std::string text = "stage " + std::to_string(n) + " =\n";
    for (const std::string& row : rows) {
        for (char c : row) text += c == '#' ? '1' : c == '.' ? '~' : LETTERS[c - '0'];
        text += '\n';
    }
    // The default ';' lets the next record follow; a '|' here makes the set end at this record,
    // even when more records come after it.
    return text + "=t= Stage " + std::to_string(n) + end + "\n";
}

// A set of 60 stages, all EASY but those given.
std::string set_text(std::map<int, Rows> odd = {}, int records = STAGE_COUNT, int bar_after = -1)
{
    std::string text = "A player's set.\n;\n";
    // Stages count from 0 here, in the keys of `odd` and in `bar_after`. A bar after 11 leaves the
    // twelve records 0 to 11 to be read, which the set's reason reports as "ends at stage 12".
    for (int s = 0; s < records; s++)
        text += record(s, odd.count(s) ? odd[s] : EASY, s == bar_after ? '|' : ';');
    return text;
}

std::string state_name(int state)
{
    // The order must follow the PLAYER_SET_ values, with PLAYER_SET_BROKEN the last of them,
    // because the state is used directly as the index.
    const char* names[] = {"waiting", "checking", "proven", "doubtful", "broken"};
    return state >= 0 && state <= PLAYER_SET_BROKEN ? names[state] : "?";
}

// Looks a set up by its listed name, which is upper-cased and cut, not by its file name. The
// pointer leads into the global list, so subtracting player_sets gives the index load_player_set
// takes; look it up again after each new listing.
const PlayerSet* find_set(const std::string& name)
{
    for (int i = 0; i < player_set_count; i++)
        if (name == player_sets[i].name) return &player_sets[i];
    return nullptr;
}

class PlayerSets : public PlayTest {
protected:
    // The tests reach the same files through `dir` and by plain relative paths, so both must mean
    // the same folder. Being a member, it is constructed before SetUp creates "stages".
    testscreen::WorkDir dir;

    void SetUp() override
    {
        PlayTest::SetUp();
        fs::create_directory("stages");
        // The budget and the list are globals that outlive a test. A budget of 0 does not mean no
        // search: the tests that leave it at 0 still expect their stages solved.
        player_set_budget = 0;
        player_set_count = 0;
    }

    void TearDown() override
    {
        // The hook may refer to locals of a test that has already returned, also when a failed
        // ASSERT ended it early, so it must go before anything polls again.
        fake::rec.on_poll = nullptr;
        player_set_budget = 0;
        PlayTest::TearDown();
    }

    // Slices until no check remains; the number of slices.
    int check_all(int limit = 2000)
    {
        // A slice returns true while work remains, so the last call, which returns false, is not
        // counted. The limit turns a check that never finishes into a failure instead of a hang.
        int slices = 0;
        while (slices < limit && check_player_sets_slice()) slices++;
        EXPECT_LT(slices, limit) << "the checks never end";
        EXPECT_FALSE(player_sets_pending());
        return slices;
    }
};

TEST_F(PlayerSets, EachFileIsListedWithItsStateAndReason)
{
    std::string cut = set_text();
    // The header "stage 40 =" and its newline take 11 characters, so 29 remain: two full rows of
    // 11 and seven cells of the third. Records 0 to 39 stay whole, hence "ends at stage 40".
    cut.resize(cut.find("stage 40 =") + 40);  // inside stage 40's cells
    std::string garbage(3000, '\0');
    // Every byte lies in 0x80..0xff, so no letter, '=' or ';' of the stage format can turn up by
    // chance. As 37 is odd, the bytes run through all 128 values before they repeat.
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = char(0x80 + (i * 37) % 128);
    const struct {
        const char* file;
        std::string bytes;  // "" with a non-file below: made otherwise
        int state;
        const char* reason;
    } cases[] = {
        {"proven.ini", set_text(), PLAYER_SET_PROVEN, ""},
        {"lost.ini", set_text({{4, LONE}}), PLAYER_SET_DOUBTFUL, ""},
        {"bar.ini", set_text({}, STAGE_COUNT, 11), PLAYER_SET_BROKEN, "ends at stage 12"},
        {"few.ini", set_text({}, 30), PLAYER_SET_BROKEN, "ends at stage 30"},
        {"cut.ini", cut, PLAYER_SET_BROKEN, "ends at stage 40"},
        {"atonce.ini", set_text({{2, NO_BLOCKS}}), PLAYER_SET_BROKEN, "stage 3 won at once"},
        {"settles.ini", set_text({{6, FALLS_AWAY}}), PLAYER_SET_BROKEN, "stage 7 won at once"},
        {"garbage.ini", garbage, PLAYER_SET_BROKEN, "no stages"},
        {"empty.ini", "", PLAYER_SET_BROKEN, "empty"},
        {"fifo.ini", "", PLAYER_SET_BROKEN, "not a regular file"},
        {"zero.ini", "", PLAYER_SET_BROKEN, "not a regular file"},
        {"x.ini", "", PLAYER_SET_BROKEN, "not a regular file"},
        {"dangling.ini", "", PLAYER_SET_BROKEN, "a link to nothing"},
        {"huge.ini", "", PLAYER_SET_BROKEN, "too big"},
    };
    // The cases with empty bytes are written too: empty.ini stays that way, and huge.ini must
    // exist before truncate can stretch it.
    for (const auto& c : cases) dir.write(std::string("stages/") + c.file, c.bytes);
    testscreen::put_non_file("stages/fifo.ini", testscreen::NonFile::Fifo);
    testscreen::put_non_file("stages/zero.ini", testscreen::NonFile::Zero);
    testscreen::put_non_file("stages/x.ini", testscreen::NonFile::Directory);
    // A symlink cannot be created over an existing name, so the empty file written above goes
    // first. The link's target is looked up inside "stages", where no nowhere.ini exists.
    fs::remove("stages/dangling.ini");
    fs::create_symlink("nowhere.ini", "stages/dangling.ini");
    // 100 MB that takes no room: refused by its size, never read.
    ASSERT_EQ(truncate("stages/huge.ini", 100L * 1000 * 1000), 0);
    // Not sets: another ending, a hidden name, a bare ".ini".
    dir.write("stages/notes.txt", set_text());
    dir.write("stages/.hidden.ini", set_text());
    dir.write("stages/.ini", set_text());

    find_player_sets();
    ASSERT_EQ(player_set_count, int(std::size(cases)));
    for (int i = 1; i < player_set_count; i++)
        EXPECT_LT(std::strcmp(player_sets[i - 1].path, player_sets[i].path), 0) << "listed in name order";
    // What is not a regular file of a stage file's size is refused by the
    // listing itself (only a status looked at); the rest waits to be read.
    for (const auto& c : cases) {
        const PlayerSet* set = nullptr;
        for (int i = 0; i < player_set_count; i++)
            if (std::string(player_sets[i].path) == std::string("stages/") + c.file) set = &player_sets[i];
        ASSERT_NE(set, nullptr) << c.file;
        // Empty `bytes` marks the cases the listing must refuse by itself, with their final reason
        // already set. The others must still be waiting with no reason, even those that turn out
        // broken once they are read.
        EXPECT_EQ(state_name(set->state), c.bytes.empty() ? "broken" : "waiting") << c.file;
        EXPECT_EQ(std::string(set->reason), c.bytes.empty() ? c.reason : "") << c.file;
    }
    // The counter runs on across tests, so only its growth is compared. Here that is 120: sixty
    // stages each for proven.ini and lost.ini, the lost stage included.
    const long solves_before = player_set_solves;
    check_all();
    // Each stage of the two loaded sets solved once; none of a broken one.
    EXPECT_EQ(player_set_solves - solves_before, 2 * STAGE_COUNT);

    for (const auto& c : cases) {
        std::string name = c.file;
        // Drops the four characters of ".ini"; none of these names is long enough to be cut, so
        // upper-casing gives the listed name.
        name = name.substr(0, name.size() - 4);
        for (char& ch : name) ch = char(toupper(ch));
        SCOPED_TRACE(c.file);
        const PlayerSet* set = find_set(name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(std::string(set->path), std::string("stages/") + c.file);
        EXPECT_EQ(state_name(set->state), state_name(c.state));
        EXPECT_EQ(std::string(set->reason), c.reason);
    }
    const PlayerSet* proven = find_set("PROVEN");
    const PlayerSet* lost = find_set("LOST");
    ASSERT_TRUE(proven && lost);
    for (int s = 0; s < STAGE_COUNT; s++) {
        EXPECT_EQ(proven->verdict[s], STAGE_SOLVED) << s;
        EXPECT_EQ(proven->pushes[s], 1) << s;
        // A stage proven lost makes its set doubtful, not broken: the other 59 stages keep their
        // verdicts, and the lost one has -1 for its pushes.
        EXPECT_EQ(lost->verdict[s], s == 4 ? STAGE_LOST : STAGE_SOLVED) << s;
        EXPECT_EQ(lost->pushes[s], s == 4 ? -1 : 1) << s;
    }
}

TEST_F(PlayerSets, NamesAreUpperCasedAndCutAndOnlyTheFirstFilesAreListed)
{
    dir.write("stages/my-own_set.ini", set_text());
    dir.write("stages/a-name-much-longer-than-sixteen.ini", set_text());
    find_player_sets();
    ASSERT_EQ(player_set_count, 2);
    // Exactly sixteen characters are kept, counting the dashes.
    EXPECT_STREQ(player_sets[0].name, "A-NAME-MUCH-LONG");
    EXPECT_STREQ(player_sets[1].name, "MY-OWN_SET");

    // More files than the list holds: the first ones in name order stay.
    for (int i = 0; i < PLAYER_SETS_MAX + 3; i++) {
        char name[32];
        // The numbers run downwards, from s34 to s00 with a list of 32, so a listing that merely
        // kept the order of creation would not pass.
        std::snprintf(name, sizeof name, "stages/s%02d.ini", PLAYER_SETS_MAX + 2 - i);
        dir.write(name, "x");
    }
    // Both names sort before "s00" and would take the first two places.
    fs::remove("stages/my-own_set.ini");
    fs::remove("stages/a-name-much-longer-than-sixteen.ini");
    find_player_sets();
    ASSERT_EQ(player_set_count, int(PLAYER_SETS_MAX));
    EXPECT_STREQ(player_sets[0].name, "S00");
    EXPECT_STREQ(player_sets[PLAYER_SETS_MAX - 1].name, "S31");
}

TEST_F(PlayerSets, AStageTheBudgetDoesNotDecideIsUnknown)
{
    dir.write("stages/hard.ini", set_text({{9, rows_of(longthink::STAGE)}}));
    // Too small for this stage, which the solver does clear in nine pushes when the budget is left
    // at 0 (see APressStopsASliceAndTheStageIsSolvedLater).
    player_set_budget = 200;
    find_player_sets();
    check_all();
    const PlayerSet& set = player_sets[0];
    EXPECT_EQ(state_name(set.state), "doubtful");
    // Undecided is kept apart from lost, though both leave the set doubtful and the pushes at -1.
    EXPECT_EQ(set.verdict[9], STAGE_UNKNOWN);
    EXPECT_EQ(set.pushes[9], -1);
    EXPECT_EQ(set.verdict[8], STAGE_SOLVED);
}

// Counts the stage solves of a run from a fresh start (as at the next
// start of the game): a verdict found in the cache costs none.
TEST_F(PlayerSets, VerdictsAreKeptByContent)
{
    const std::string first = set_text(), second = set_text({{4, LONE}});
    dir.write("stages/one.ini", first);
    dir.write("stages/two.ini", second);
    // Lists the files anew, so every set starts unchecked and only the cache file can spare a
    // solve. Pointers from find_set must be fetched again after each run.
    auto run = [&]() {
        long before = player_set_solves;
        find_player_sets();
        check_all();
        return player_set_solves - before;
    };
    EXPECT_EQ(run(), 2 * STAGE_COUNT);
    const std::string cache = dir.read(PLAYER_SETS_CACHE);
    ASSERT_NE(cache.find('\n'), std::string::npos);
    for (const auto& e : fs::directory_iterator("stages"))
        EXPECT_EQ(e.path().filename().string().find(TEMP_FILE_MARK), std::string::npos) << "a leftover";

    // The cases build on one another, so their order matters: three.ini stays to the end, and each
    // run starts from the files and cache the one before left. Solves count by distinct content:
    // with the cache gone, three files cost 120 solves, not 180, because one.ini and three.ini
    // hold the same bytes.
    const struct {
        const char* what;
        std::function<void()> change;
        long solves;
    } cases[] = {
        {"nothing changed", [] {}, 0},
        {"the same content under a new name", [&] { dir.write("stages/three.ini", first); }, 0},
        {"a file changed", [&] { dir.write("stages/one.ini", set_text({{0, LONE}})); }, STAGE_COUNT},
        {"its old content back", [&] { dir.write("stages/one.ini", first); }, 0},
        {"a damaged cache line", [&] {
             // one.ini's line cut to two fields; the other lines stay good.
             const PlayerSet* one = find_set("ONE");
             char sum[17];
             std::snprintf(sum, sizeof sum, "%08x%08x", unsigned(one->sum_high), unsigned(one->sum_low));
             std::string text = dir.read(PLAYER_SETS_CACHE);
             // The leading newline ties the match to the start of a line, so the sum cannot be
             // found in the middle of another one.
             size_t at = text.find(std::string("\n") + sum + " ");
             ASSERT_NE(at, std::string::npos) << text;
             size_t end = text.find('\n', at + 1);
             // Replaces only what stands between the two newlines. The sum still matches the file,
             // but the verdicts behind it are cut short, so the line must be dropped and this
             // content solved again, once for both files that hold it.
             text.replace(at + 1, end - at - 1, std::string(sum) + " 1 1");
             dir.write(PLAYER_SETS_CACHE, text);
         }, STAGE_COUNT},
        {"a cache of garbage", [&] { dir.write(PLAYER_SETS_CACHE, std::string(500, '\xff')); }, 2 * STAGE_COUNT},
        {"a cache that is a FIFO",
         [&] { testscreen::put_non_file(PLAYER_SETS_CACHE, testscreen::NonFile::Fifo); }, 2 * STAGE_COUNT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(run(), c.solves);
        const PlayerSet* one = find_set("ONE");
        ASSERT_NE(one, nullptr);
        // Read from the file itself, so it is true only in the case that puts the lone block into
        // stage 0.
        const bool lost_first = dir.read("stages/one.ini") != first;
        EXPECT_EQ(one->verdict[0], lost_first ? STAGE_LOST : STAGE_SOLVED);
        // two.ini never changes, so its state, verdicts and push counts must come out the same
        // whether solved or taken from the cache.
        EXPECT_EQ(state_name(find_set("TWO")->state), "doubtful");
        EXPECT_EQ(find_set("TWO")->verdict[4], STAGE_LOST);
        EXPECT_EQ(find_set("TWO")->pushes[3], 1);
    }
}

TEST_F(PlayerSets, APressStopsASliceAndTheStageIsSolvedLater)
{
    // The long stage comes first, so the very first slice is busy with it when the press arrives.
    dir.write("stages/long.ini", set_text({{0, rows_of(longthink::STAGE)}}));
    find_player_sets();
    int polls = 0;
    fake::rec.on_poll = [&]() {
        if (++polls == 1) fake::press(BUTTON_GRAB);
    };
    EXPECT_TRUE(check_player_sets_slice());
    EXPECT_EQ(polls, 1) << "the search polls the player's events";
    // A stopped search leaves no verdict, not even unknown, and next_stage stays put, so a later
    // slice takes up the same stage from its beginning.
    EXPECT_EQ(player_sets[0].verdict[0], STAGE_UNCHECKED);
    EXPECT_EQ(player_sets[0].next_stage, 0);
    SDL_Event held;
    // The search took the press off the queue when it polled, so it must hold it for the game;
    // otherwise the player's button would be lost.
    ASSERT_TRUE(take_held_event(&held)) << "the press is handed on";
    EXPECT_EQ(held.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(held.jbutton.button, BUTTON_GRAB);

    fake::rec.on_poll = nullptr;
    // Read after the stopped slice, so whatever that slice added to the counter does not matter.
    const long before = player_set_solves;
    check_all();
    EXPECT_EQ(player_set_solves - before, STAGE_COUNT) << "the stopped stage solved again, then the rest";
    EXPECT_EQ(player_sets[0].verdict[0], STAGE_SOLVED);
    EXPECT_EQ(player_sets[0].pushes[0], 9);
    EXPECT_EQ(state_name(player_sets[0].state), "proven");
}

TEST_F(PlayerSets, LoadingAPlayersSetLeavesTheGamesStagesAlone)
{
    std::map<int, Rows> odd = {{5, rows_of(longthink::HUGE)}};
    dir.write("stages/mine.ini", set_text(odd));
    dir.write("stages/bad.ini", set_text({}, 20));
    find_player_sets();
    CellCode table[STAGE_COUNT][BOARD_CELLS];
    // Index 0 is bad.ini, first in name order; it is still waiting, and a set can be loaded only
    // after its check.
    EXPECT_FALSE(load_player_set(0, table)) << "not checked yet";
    player_set_budget = 1000;
    check_all();
    fill_stages();
    // Taken after the checks and before the loads, so the comparison below covers what
    // load_player_set does to the game's own table.
    std::vector<CellCode> game_before(&game.stages[0][0], &game.stages[0][0] + STAGE_COUNT * BOARD_CELLS);

    const PlayerSet* bad = find_set("BAD");
    EXPECT_FALSE(load_player_set(int(bad - player_sets), table));
    int mine = int(find_set("MINE") - player_sets);
    ASSERT_TRUE(load_player_set(mine, table));
    EXPECT_EQ(testscreen::board_text(table[5]), testscreen::board_text(board(odd[5]).data()));
    EXPECT_EQ(testscreen::board_text(table[0]), testscreen::board_text(board(EASY).data()));
    EXPECT_EQ(std::memcmp(game_before.data(), game.stages, sizeof game.stages), 0);

    // Changed since its check: not loaded, and checked again.
    dir.write("stages/mine.ini", set_text());
    // The load itself notices the new content and puts the set back to waiting. No new listing is
    // made, so the index `mine` still holds for the check and load that follow.
    EXPECT_FALSE(load_player_set(mine, table));
    EXPECT_EQ(state_name(player_sets[mine].state), "waiting");
    check_all();
    EXPECT_EQ(state_name(player_sets[mine].state), "proven");
    EXPECT_TRUE(load_player_set(mine, table));
}

}  // namespace
