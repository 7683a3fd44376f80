/* Start-up, the main loop and the exit path. The game leaves only through
 * exit(1); the exit hook then shuts SDL down and hands the device to the
 * platform's menu program. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "twinfall.h"
#include "outside.h"

void return_to_menu()
{
    SDL_Quit();
    if (chdir(MENU_DIR) != 0) {
        /* no menu directory: the exec below fails and the process ends */
    }
    execl(MENU_PROGRAM, MENU_PROGRAM, (char*)NULL);
}

/* A data file that cannot be read: leave the title up for three seconds,
 * then end. */
void fail_data_file()
{
    SDL_Delay(FATAL_DELAY_MS);
    exit(1);
}

/* Steps 1 to 13 of start-up; returns the screen with the first board on it. */
SDL_Surface* start_game()
{
    atexit(return_to_menu);
    setlocale(LC_ALL, "");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    SDL_JoystickOpen(0);

    SDL_Surface* screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_FULLSCREEN);
    if (screen == NULL) {
        fprintf(stderr, "SDL_SetVideoMode(): %s\n", SDL_GetError());
        exit(1);
    }
    printf("%d\n", SDL_WasInit(SDL_INIT_AUDIO) != 0 ? 1 : 0);
    fflush(stdout);
    SDL_ShowCursor(SDL_DISABLE);

    game.cursor_src.w = TILE_SIZE;
    game.cursor_src.h = TILE_SIZE;
    game.cell_rect.x = 0;
    game.cell_rect.y = TILE_SIZE;
    game.fall_rect.y = TILE_SIZE;

    show_title(screen);
    remove_stale_replacements(SAVE_FILE);
    read_save();
    load_images();
    load_stages(STAGE_FILE);
    start_aids();
    load_board();
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
    return screen;
}

/* At rest nothing can fall, no group can vanish and the stage is not won:
 * a pass without an event would change nothing at all. */
int board_at_rest(const CellCode* board)
{
    ClearGroup group;
    return next_falling_cell(board, 59) < 0
        && next_group(board, PLAY_FIRST_CELL, &group) < 0
        && !board_is_clear(board);
}

/* One pass of the main loop; returns the quit flag. At rest the pass waits
 * for its event instead of polling: the passes it saves would only have
 * flipped an unchanged screen. While anything can still fall or vanish, the
 * passes follow each other without a pause. */
int run_pass(SDL_Surface* screen)
{
    SDL_Event event;
    int quit = 0;

    apply_gravity(screen);
    if (board_at_rest(game.board) ? wait_event(&event) : poll_event(&event))
        quit = handle_event(event, screen);
    clear_pairs(screen);
    check_stage_clear(screen);
    return quit;
}

void run_game()
{
    SDL_Surface* screen = start_game();
    for (;;) {
        if (run_pass(screen))
            exit(1);
    }
}
