/* The menu; see menu.h. Each page is a row of MENU_PAGES: how it draws,
 * how it takes a direction, a choice and a tap. */
#include "menu.h"

#include <stdio.h>
#include <string.h>

#include "../platform/controls.h"
#include "../platform/pointer.h"
#include "../platform/wait.h"
#include "aids.h"
#include "records.h"
#include "sets.h"
#include "settings.h"
#include "show_me.h"
#include "text.h"

/* ---- Colours (RGB 565, the screen's) ---- */

static Uint16 panel_pixel()
{
    return pixel_565(18, 20, 40); /* the overlay's panels */
}
static Uint16 edge_pixel()
{
    return pixel_565(44, 50, 92); /* a selected row */
}
static Uint16 gold_pixel()
{
    return pixel_565(214, 160, 62); /* the frames' gold */
}
static Uint16 dark_pixel()
{
    return pixel_565(8, 8, 18); /* outlines */
}

/* ---- State ---- */

/* What a page's press or tap comes to. */
enum MenuResult {
    MENU_STAY = 0, /* redraw the page */
    MENU_IGNORED,  /* nothing changed */
    MENU_BACK,     /* back a page (closing on the first) */
    MENU_CLOSE,
    MENU_FEED      /* close, and hand the game `out` */
};

static struct {
    int open;
    int page;
    int selection[MENU_PAGES];
    int feed_due;       /* a button still to hand the game, or -1 */
    int hud_at_open;    /* the display was on when the menu opened */
} menu = { 0, 0, { 0, 0, 0, 0, 0 }, -1, 0 };

/* The panel's pixels as they were at opening, in the screen's own format
 * (up to four bytes a pixel). */
static Uint8 kept_pixels[PANEL_W * PANEL_H * 4];

static SDL_Surface* screen()
{
    return SDL_GetVideoSurface();
}

/* Copies the panel's pixels out of the screen (back = 0) or into it. The
 * screen is locked around the copy alone: no blit is made meanwhile. */
static void copy_panel(int back)
{
    SDL_Surface* s = screen();
    if (s == NULL || s->format->BytesPerPixel > 4 || SDL_LockSurface(s) < 0)
        return;
    const int bpp = s->format->BytesPerPixel;
    for (int row = 0; row < PANEL_H; row++) {
        Uint8* on_screen = (Uint8*)s->pixels + (PANEL_Y + row) * s->pitch + PANEL_X * bpp;
        Uint8* kept = kept_pixels + row * PANEL_W * bpp;
        if (back)
            memcpy(on_screen, kept, (size_t)(PANEL_W * bpp));
        else
            memcpy(kept, on_screen, (size_t)(PANEL_W * bpp));
    }
    SDL_UnlockSurface(s);
}

static void make_button(SDL_Event* out, int button)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 0;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = SDL_PRESSED;
    *out = e;
}

/* ---- Drawing helpers ---- */

static void fill(int x, int y, int w, int h, Uint16 pixel)
{
    text_fill(screen(), PANEL_X + x, PANEL_Y + y, w, h, pixel);
}

static void say(int x, int y, const char* text, int ink)
{
    text_draw(screen(), PANEL_X + x, PANEL_Y + y, text, ink);
}

static void say_centred(int y, const char* text, int ink)
{
    say((PANEL_W - text_width(text)) / 2, y, text, ink);
}

static void say_right(int right, int y, const char* text, int ink)
{
    say(right - text_width(text), y, text, ink);
}

/* The page's ground: a dark rim, a gold frame, the panel colour, and the
 * title. */
static void draw_ground(const char* title)
{
    fill(0, 0, PANEL_W, PANEL_H, dark_pixel());
    fill(1, 1, PANEL_W - 2, PANEL_H - 2, gold_pixel());
    fill(2, 2, PANEL_W - 4, PANEL_H - 4, panel_pixel());
    say_centred(MENU_TITLE_Y, title, INK_GOLD);
}

/* The hint line at the foot: what the buttons do on this page. */
static void draw_foot(const char* choose)
{
    char line[64];
    int device = settings.controls;
    if (device == CONTROLS_TOUCH)
        sprintf(line, "TAP TO %s \xB7 %s CLOSES", choose, CONTROL_LABELS[ACTION_MENU][device]);
    else
        sprintf(line, "%s %s \xB7 %s BACK \xB7 %s CLOSE", CONTROL_LABELS[ACTION_GRAB][device], choose,
                CONTROL_LABELS[ACTION_RELEASE][device], CONTROL_LABELS[ACTION_MENU][device]);
    say_centred(MENU_FOOT_Y, line, INK_DIM);
}

/* A selected row's bar. */
static void draw_bar(int y)
{
    fill(6, y - 3, PANEL_W - 12, TEXT_CELL_H + 5, edge_pixel());
}

static int wrap(int value, int count)
{
    return (value % count + count) % count;
}

/* ---- The first page: the entries ---- */

enum MainAction {
    DO_CLOSE = 0,
    DO_PAGE,
    DO_RESTART,
    DO_QUIT
};

struct MainEntry {
    const char* label;
    int action;
    int page; /* DO_PAGE: which */
};

static const MainEntry MAIN_ENTRIES[MENU_ENTRY_COUNT] = {
    { "CONTINUE", DO_CLOSE, 0 },
    { "STAGES", DO_PAGE, PAGE_STAGES },
    { "SETS", DO_PAGE, PAGE_SETS },
    { "RESTART", DO_RESTART, 0 },
    { "HELP", DO_PAGE, PAGE_HELP },
    { "SETTINGS", DO_PAGE, PAGE_SETTINGS },
    { "QUIT", DO_QUIT, 0 },
};

static void draw_main()
{
    char title[48];
    if (set_in_play() != SET_CLASSIC)
        sprintf(title, "%s STAGE %u OF %d", set_name(set_in_play()), (unsigned)game.current_stage + 1,
                (int)STAGE_COUNT);
    else
        sprintf(title, "STAGE %u OF %d", (unsigned)game.current_stage + 1, (int)STAGE_COUNT);
    draw_ground(title);
    for (int i = 0; i < MENU_ENTRY_COUNT; i++) {
        int y = MENU_ENTRY_Y + i * MENU_ENTRY_H;
        int selected = i == menu.selection[PAGE_MAIN];
        if (selected)
            draw_bar(y);
        say_centred(y, MAIN_ENTRIES[i].label, selected ? INK_GOLD : INK_BRIGHT);
    }
    draw_foot("CHOOSE");
}

static int move_main(int button)
{
    int step = button == BUTTON_UP ? -1 : button == BUTTON_DOWN ? 1 : 0;
    if (step == 0)
        return MENU_IGNORED;
    menu.selection[PAGE_MAIN] = wrap(menu.selection[PAGE_MAIN] + step, MENU_ENTRY_COUNT);
    return MENU_STAY;
}

static int choose_main(SDL_Event* out)
{
    const MainEntry* e = &MAIN_ENTRIES[menu.selection[PAGE_MAIN]];
    switch (e->action) {
    case DO_PAGE:
        menu.page = e->page;
        return MENU_STAY;
    case DO_RESTART:
        make_button(out, BUTTON_RESTART);
        menu.feed_due = BUTTON_RESTART; /* the confirmation */
        return MENU_FEED;
    case DO_QUIT: {
        SDL_Event e2;
        memset(&e2, 0, sizeof e2);
        e2.type = SDL_QUIT;
        *out = e2;
        return MENU_FEED;
    }
    default:
        return MENU_CLOSE;
    }
}

static int tap_main(int x, int y, SDL_Event* out)
{
    (void)x;
    int row = (y - MENU_ENTRY_Y + 3) / MENU_ENTRY_H;
    if (y < MENU_ENTRY_Y - 3 || row >= MENU_ENTRY_COUNT)
        return MENU_IGNORED;
    menu.selection[PAGE_MAIN] = row;
    return choose_main(out);
}

/* ---- Stages ---- */

static int stage_reached(int stage)
{
    return stage <= (int)game.highest_stage;
}

static int stage_best(int stage)
{
    return record_best(stage_checksum(game.stages[stage]));
}

static void draw_stages()
{
    draw_ground("");
    say(8, MENU_TITLE_Y, set_in_play() != SET_CLASSIC ? set_name(set_in_play()) : "STAGES", INK_GOLD);
    /* the legend, each mark in the ink of the cells it marks */
    const char* legend = TEXT_CHECK " WON  " TEXT_STAR " AT PAR";
    const int legend_x = PANEL_W - 8 - text_width(legend);
    say(legend_x, MENU_TITLE_Y, legend, INK_DIM);
    say(legend_x, MENU_TITLE_Y, TEXT_CHECK, INK_GREEN);
    say(legend_x + 7 * TEXT_CELL_W, MENU_TITLE_Y, TEXT_STAR, INK_GOLD);
    const int selected = menu.selection[PAGE_STAGES];
    for (int s = 0; s < STAGE_COUNT; s++) {
        int x = MENU_GRID_X + (s % MENU_GRID_COLS) * MENU_CELL_W;
        int y = MENU_GRID_Y + (s / MENU_GRID_COLS) * MENU_CELL_H;
        int best = stage_best(s);
        int par = aids.par[s];
        int at_par = best >= 0 && par >= 0 && best <= par;
        char cell[8];
        sprintf(cell, "%2d%s", s + 1, at_par ? TEXT_STAR : best >= 0 ? TEXT_CHECK : " ");
        if (s == selected) {
            fill(x, y, MENU_CELL_W, MENU_CELL_H, gold_pixel());
            fill(x + 1, y + 1, MENU_CELL_W - 2, MENU_CELL_H - 2, edge_pixel());
        }
        int ink = !stage_reached(s) ? INK_DIM : at_par ? INK_GOLD : best >= 0 ? INK_GREEN : INK_BRIGHT;
        say(x + 3, y + 5, cell, ink);
    }
    char line[64];
    int best = stage_best(selected);
    int par = aids.par[selected];
    if (!stage_reached(selected)) {
        sprintf(line, "STAGE %d \xB7 NOT REACHED YET", selected + 1);
    } else {
        char p[16], b[16];
        if (par >= 0)
            sprintf(p, "%d", par);
        else
            strcpy(p, "-");
        if (best >= 0)
            sprintf(b, "%d", best);
        else
            strcpy(b, "-");
        sprintf(line, "STAGE %d \xB7 PAR %s \xB7 BEST %s", selected + 1, p, b);
    }
    say_centred(MENU_FOOT_Y, line, INK_BRIGHT);
}

static int move_stages(int button)
{
    int s = menu.selection[PAGE_STAGES];
    int to = s;
    if (button == BUTTON_LEFT)
        to = s - 1;
    else if (button == BUTTON_RIGHT)
        to = s + 1;
    else if (button == BUTTON_UP)
        to = s - MENU_GRID_COLS;
    else if (button == BUTTON_DOWN)
        to = s + MENU_GRID_COLS;
    if (to < 0 || to >= STAGE_COUNT || to == s)
        return MENU_IGNORED;
    menu.selection[PAGE_STAGES] = to;
    return MENU_STAY;
}

/* Goes to the selected stage as the stage buttons do: the game is handed
 * the next-stage button from the stage before it (or the previous-stage
 * button from stage 2, for stage 1), which it handles as ever. */
static int choose_stages(SDL_Event* out)
{
    int s = menu.selection[PAGE_STAGES];
    if (!stage_reached(s))
        return MENU_IGNORED;
    if (s > 0) {
        game.current_stage = (uint32_t)(s - 1);
        make_button(out, BUTTON_NEXT_STAGE);
    } else {
        game.current_stage = 1;
        make_button(out, BUTTON_PREV_STAGE);
    }
    return MENU_FEED;
}

static int tap_stages(int x, int y, SDL_Event* out)
{
    int col = (x - MENU_GRID_X) / MENU_CELL_W;
    int row = (y - MENU_GRID_Y) / MENU_CELL_H;
    if (x < MENU_GRID_X || y < MENU_GRID_Y || col >= MENU_GRID_COLS || row * MENU_GRID_COLS >= STAGE_COUNT)
        return MENU_IGNORED;
    menu.selection[PAGE_STAGES] = row * MENU_GRID_COLS + col;
    int result = choose_stages(out);
    return result == MENU_IGNORED ? MENU_STAY : result;
}

/* ---- Sets ---- */

/* The check of a set in words, cut to `cells` characters ("PROVEN",
 * "UNKNOWN 3, 17 LOST 5", "CHECKING...", a broken set's reason). */
static void check_words(int index, char* out, int cells)
{
    char text[160];
    const PlayerSet* p = set_player(index);
    switch (set_check(index)) {
    case SET_READY:
    case SET_PROVEN:
        strcpy(text, "PROVEN");
        break;
    case SET_WAITING:
        strcpy(text, "NOT CHECKED YET");
        break;
    case SET_CHECKING:
        strcpy(text, "CHECKING...");
        break;
    case SET_BROKEN:
        sprintf(text, "%.39s", set_reason(index));
        break;
    default: {
        /* doubtful: the stages unknown, then those lost */
        int used = 0;
        for (int kind = 0; kind < 2; kind++) {
            const int verdict = kind == 0 ? STAGE_UNKNOWN : STAGE_LOST;
            int first = 1;
            for (int st = 0; p != NULL && st < STAGE_COUNT; st++) {
                if (p->verdict[st] != verdict || used > (int)sizeof text - 16)
                    continue;
                if (first)
                    used += sprintf(text + used, "%s%s ", used > 0 ? " " : "", kind == 0 ? "UNKNOWN" : "LOST");
                used += sprintf(text + used, "%s%d", first ? "" : ", ", st + 1);
                first = 0;
            }
        }
        if (used == 0)
            strcpy(text, "UNKNOWN");
        break;
    }
    }
    if ((int)strlen(text) > cells) {
        text[cells - 2] = '.';
        text[cells - 1] = '.';
        text[cells] = '\0';
    }
    strcpy(out, text);
}

/* The first row shown: the selection stays in view. */
static int sets_top()
{
    const int selected = menu.selection[PAGE_SETS];
    return selected < MENU_SET_ROWS ? 0 : selected - MENU_SET_ROWS + 1;
}

enum { SET_ROW_CELLS = (PANEL_W - 20) / TEXT_CELL_W };

static void draw_sets()
{
    draw_ground("SETS");
    const int top = sets_top();
    const int selected = menu.selection[PAGE_SETS];
    for (int i = top; i < set_count() && i < top + MENU_SET_ROWS; i++) {
        const int y = MENU_LIST_Y + (i - top) * MENU_LIST_H;
        if (i == selected)
            draw_bar(y);
        const char* name = set_name(i);
        const int in_play = i == set_in_play();
        say(10, y, name, in_play ? INK_GREEN : i == selected ? INK_GOLD : INK_BRIGHT);
        char right[48], check[48];
        const int room = SET_ROW_CELLS - (int)strlen(name) - 1;
        if (set_check(i) == SET_BROKEN) {
            check_words(i, right, room);
        } else {
            sprintf(right, "%d/%d ", set_won(i), (int)STAGE_COUNT);
            check_words(i, check, room - (int)strlen(right));
            strcat(right, check);
        }
        say_right(PANEL_W - 10, y, right,
                  set_check(i) == SET_BROKEN ? INK_WARM : i == selected ? INK_GOLD : INK_DIM);
    }
    char line[64];
    if (selected == set_in_play())
        sprintf(line, "%s \xB7 IN PLAY", set_name(selected));
    else if (set_choosable(selected))
        sprintf(line, "%s \xB7 %s TO PLAY", set_name(selected),
                settings.controls == CONTROLS_TOUCH ? "TAP" : CONTROL_LABELS[ACTION_GRAB][settings.controls]);
    else
        check_words(selected, line, 38);
    say_centred(MENU_FOOT_Y, line, INK_BRIGHT);
}

static int move_sets(int button)
{
    int step = button == BUTTON_UP ? -1 : button == BUTTON_DOWN ? 1 : 0;
    if (step == 0 || set_count() < 2)
        return MENU_IGNORED;
    menu.selection[PAGE_SETS] = wrap(menu.selection[PAGE_SETS] + step, set_count());
    return MENU_STAY;
}

/* Plays the selected set: its current stage drawn by the stage button the
 * menu hands the game. The set in play closes the menu. */
static int choose_sets(SDL_Event* out)
{
    const int i = menu.selection[PAGE_SETS];
    if (i == set_in_play())
        return MENU_CLOSE;
    if (!choose_set(i, out))
        return MENU_IGNORED;
    return MENU_FEED;
}

static int tap_sets(int x, int y, SDL_Event* out)
{
    (void)x;
    int row = (y - MENU_LIST_Y + 3) / MENU_LIST_H;
    if (y < MENU_LIST_Y - 3 || row >= MENU_SET_ROWS || sets_top() + row >= set_count())
        return MENU_IGNORED;
    menu.selection[PAGE_SETS] = sets_top() + row;
    int result = choose_sets(out);
    return result == MENU_IGNORED ? MENU_STAY : result;
}

/* ---- Help ---- */

static const char* const RULES[] = {
    "GRAB A BLOCK AND PUSH IT LEFT OR RIGHT.",
    "BLOCKS FALL. TWO EQUAL BLOCKS THAT",
    "TOUCH VANISH. CLEAR THEM ALL TO WIN.",
};

/* What each control does, in the order of ControlAction. */
static const char* const ACTION_WORDS[CONTROL_ACTIONS] = {
    "MOVE", "GRAB", "PUSH", "LET GO", "RESTART", "MENU", "PREV STAGE",
    "NEXT STAGE", "UNDO", "REDO", "HINT", "SHOW ME", "QUIT",
};

enum {
    HELP_RULES_Y = 20,
    HELP_RULES_H = 10,
    HELP_KEYS_Y = 56,
    HELP_KEYS_H = 11,
    HELP_KEYS_ROWS = 7,
    HELP_COLUMN_W = 115,
    HELP_FOLDER_Y = 134
};

static void draw_help()
{
    draw_ground("HELP");
    for (int i = 0; i < 3; i++)
        say_centred(HELP_RULES_Y + i * HELP_RULES_H, RULES[i], INK_BRIGHT);
    const int device = settings.controls;
    int slot = 0;
    for (int a = 0; a < CONTROL_ACTIONS; a++) {
        const char* label = CONTROL_LABELS[a][device];
        if (label[0] == '\0')
            continue;
        int x = 5 + (slot / HELP_KEYS_ROWS) * HELP_COLUMN_W;
        int y = HELP_KEYS_Y + (slot % HELP_KEYS_ROWS) * HELP_KEYS_H;
        say(x, y, label, INK_GOLD);
        if (strcmp(label, ACTION_WORDS[a]) != 0)
            say(x + text_width(label) + TEXT_CELL_W, y, ACTION_WORDS[a], INK_BRIGHT);
        slot++;
    }
#ifndef __EMSCRIPTEN__
    /* (a browser has no folder the player can put a set in) */
    say_centred(HELP_FOLDER_Y, "OWN SETS: STAGES/ IN THE PLAY FOLDER", INK_DIM);
#endif
    char line[48];
    if (device == CONTROLS_TOUCH)
        sprintf(line, "TAP TO GO BACK");
    else
        sprintf(line, "%s BACK", CONTROL_LABELS[ACTION_RELEASE][device]);
    say_centred(MENU_FOOT_Y, line, INK_DIM);
}

static int move_help(int button)
{
    (void)button;
    return MENU_IGNORED;
}

static int choose_help(SDL_Event* out)
{
    (void)out;
    return MENU_BACK;
}

static int tap_help(int x, int y, SDL_Event* out)
{
    (void)x;
    (void)y;
    (void)out;
    return MENU_BACK;
}

/* ---- Settings ---- */

static void draw_settings()
{
    draw_ground("SETTINGS");
    for (int i = 0; i < SETTING_KEY_COUNT; i++) {
        const SettingKey* k = &SETTING_KEYS[i];
        int y = MENU_LIST_Y + i * MENU_LIST_H;
        int selected = i == menu.selection[PAGE_SETTINGS];
        if (selected)
            draw_bar(y);
        say(10, y, k->label, selected ? INK_GOLD : INK_BRIGHT);
        int value = settings.*k->field;
        say_right(PANEL_W - 10, y, value >= 0 && value < k->words ? k->word[value] : "?",
                  selected ? INK_GOLD : INK_DIM);
    }
    draw_foot("CHANGE");
}

/* Changes the selected setting by `step` words, at once and in the file. */
static int change_setting(int step)
{
    int i = menu.selection[PAGE_SETTINGS];
    const SettingKey* k = &SETTING_KEYS[i];
    settings.*k->field = wrap(settings.*k->field + step, k->words);
    save_setting(i);
    aids_settings_changed();
    return MENU_STAY;
}

static int move_settings(int button)
{
    if (button == BUTTON_LEFT || button == BUTTON_RIGHT)
        return change_setting(button == BUTTON_LEFT ? -1 : 1);
    int step = button == BUTTON_UP ? -1 : button == BUTTON_DOWN ? 1 : 0;
    if (step == 0)
        return MENU_IGNORED;
    menu.selection[PAGE_SETTINGS] = wrap(menu.selection[PAGE_SETTINGS] + step, SETTING_KEY_COUNT);
    return MENU_STAY;
}

static int choose_settings(SDL_Event* out)
{
    (void)out;
    return change_setting(1);
}

static int tap_settings(int x, int y, SDL_Event* out)
{
    (void)x;
    int row = (y - MENU_LIST_Y + 3) / MENU_LIST_H;
    if (y < MENU_LIST_Y - 3 || row >= SETTING_KEY_COUNT)
        return MENU_IGNORED;
    menu.selection[PAGE_SETTINGS] = row;
    return choose_settings(out);
}

/* ---- The pages ---- */

struct MenuPageDef {
    void (*draw)();
    int (*move)(int button);                      /* a direction */
    int (*choose)(SDL_Event* out);                /* grab or Enter */
    int (*tap)(int x, int y, SDL_Event* out);     /* inside the rectangle */
};

static const MenuPageDef MENU_PAGE_DEFS[MENU_PAGES] = {
    { draw_main, move_main, choose_main, tap_main },
    { draw_stages, move_stages, choose_stages, tap_stages },
    { draw_sets, move_sets, choose_sets, tap_sets },
    { draw_help, move_help, choose_help, tap_help },
    { draw_settings, move_settings, choose_settings, tap_settings },
};

static void show_page()
{
    MENU_PAGE_DEFS[menu.page].draw();
    SDL_Flip(screen());
}

int menu_wanted()
{
    return settings.menu && text_ready();
}

int menu_is_open()
{
    return menu.open;
}

int menu_page()
{
    return menu.page;
}

int menu_selection()
{
    return menu.selection[menu.page];
}

void menu_open()
{
    menu.open = 1;
    menu.page = PAGE_MAIN;
    menu.selection[PAGE_MAIN] = 0;
    menu.selection[PAGE_STAGES] = game.current_stage < STAGE_COUNT ? (int)game.current_stage : 0;
    menu.selection[PAGE_SETS] = set_in_play();
    menu.hud_at_open = aids.hud_on;
    pointer_set_menu(1);
    copy_panel(0);
    show_page();
}

/* Closes the menu: the panel's pixels put back and shown with the display
 * (or, when the display was switched on or off meanwhile, the whole board
 * redrawn as it stands). `shown` 0 leaves the showing to the game, which
 * redraws everything next. */
static void close_menu(int shown)
{
    menu.open = 0;
    pointer_set_menu(0);
    copy_panel(1);
    if (!shown)
        return;
    if (aids.hud_on != menu.hud_at_open)
        paint_board(screen(), game.cursor_rect.x, game.cursor_rect.y,
                    game.holding == 1 ? game.cursor_held : game.cursor_normal);
    show_frame(screen());
}

static int is_key(const SDL_Event* event, SDLKey key)
{
    return event->type == SDL_KEYDOWN && event->key.keysym.sym == key;
}

int menu_take(const SDL_Event* event, SDL_Event* out)
{
    const MenuPageDef* page = &MENU_PAGE_DEFS[menu.page];
    int result = MENU_IGNORED;
    if (event->type == SDL_QUIT) {
        *out = *event;
        result = MENU_FEED;
    } else if (event->type == SDL_JOYBUTTONDOWN) {
        int button = event->jbutton.button;
        if (button == BUTTON_PANEL)
            result = MENU_CLOSE;
        else if (button == BUTTON_RELEASE)
            result = MENU_BACK;
        else if (button == BUTTON_GRAB)
            result = page->choose(out);
        else
            result = page->move(button);
    } else if (is_key(event, SDLK_RETURN) || is_key(event, SDLK_KP_ENTER)) {
        result = page->choose(out);
    } else if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT) {
        int x = event->button.x - PANEL_X;
        int y = event->button.y - PANEL_Y;
        if (x < 0 || y < 0 || x >= PANEL_W || y >= PANEL_H)
            result = MENU_BACK;
        else
            result = page->tap(x, y, out);
    }
    if (result == MENU_BACK && menu.page != PAGE_MAIN) {
        menu.page = PAGE_MAIN;
        result = MENU_STAY;
    }
    switch (result) {
    case MENU_STAY:
        show_page();
        return 0;
    case MENU_BACK:
    case MENU_CLOSE:
        close_menu(1);
        return 0;
    case MENU_FEED:
        close_menu(0);
        return 1;
    default:
        return 0;
    }
}

int menu_feed(SDL_Event* out)
{
    if (menu.feed_due < 0)
        return 0;
    make_button(out, menu.feed_due);
    menu.feed_due = -1;
    return 1;
}

/* What the Sets page shows of the players' sets' checks, to redraw it only
 * when that changes. */
static int checks_shown(int* out)
{
    int n = 0;
    for (int i = 0; i < player_set_count && i < PLAYER_SETS_MAX; i++) {
        out[n++] = player_sets[i].state;
        for (int s = 0; s < STAGE_COUNT; s++)
            out[n++] = player_sets[i].verdict[s];
    }
    return n;
}

void menu_idle()
{
    if (!menu.open || menu.page != PAGE_SETS || !player_sets_pending())
        return;
    static int before[PLAYER_SETS_MAX * (STAGE_COUNT + 1)];
    static int after[PLAYER_SETS_MAX * (STAGE_COUNT + 1)];
    const int n = checks_shown(before);
    check_player_sets_slice();
    if (checks_shown(after) != n || memcmp(before, after, sizeof(int) * (size_t)n) != 0)
        show_page();
    if (player_sets_pending())
        wake_by(SDL_GetTicks());
}
