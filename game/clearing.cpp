/* Pair clearing and stage completion. One clearing pass scans cells 10..69
 * (row 1 first, left to right); each scanned cell is the upper-left member of
 * its group. Touching equal blocks vanish one cell after another, 18 frames
 * each. A stage whose rows 1..6 hold no block is won. */
#include "twinfall.h"

/* The first group whose scanned cell is at or after `from`: fills `group`
 * with its code and its cells in the order they vanish and returns the
 * scanned cell, or -1.
 *
 * Horizontal (tested first): the right neighbour holds the same code and
 * the cells below both are not empty (any wall or block supports). The group
 * takes the third cell in the row (unsupported is fine) and equal blocks
 * below either member. Vertical: the cell below holds the same code, whatever
 * is under it. A row end is an edge: a block in column 9 starts no
 * horizontal group and a pair starting in column 8 takes no third cell, so
 * only the board's own cells are ever read. */
int next_group(const CellCode* board, int from, ClearGroup* group)
{
    if (from < PLAY_FIRST_CELL)
        from = PLAY_FIRST_CELL;
    for (int i = from; i <= PLAY_LAST_CELL; i++) {
        CellCode c = board[i];
        if (c <= CELL_WALL)
            continue;
        int col = i % BOARD_COLS;
        int below = i + BOARD_COLS;
        group->code = c;
        group->count = 0;
        if (col < BOARD_COLS - 1 && board[below] != CELL_EMPTY
            && board[below + 1] != CELL_EMPTY && board[i + 1] == c) {
            if (col < BOARD_COLS - 2 && board[i + 2] == c)
                group->cells[group->count++] = i + 2;
            if (board[below] == c)
                group->cells[group->count++] = below;
            if (board[below + 1] == c)
                group->cells[group->count++] = below + 1;
            group->cells[group->count++] = i;
            group->cells[group->count++] = i + 1;
            return i;
        }
        if (board[below] == c) {
            group->cells[group->count++] = i;
            group->cells[group->count++] = below;
            return i;
        }
    }
    return -1;
}

/* One pass without drawing; returns how many cells vanished. */
int clearing_pass(CellCode* board)
{
    ClearGroup group;
    int cleared = 0;
    for (int i = next_group(board, PLAY_FIRST_CELL, &group); i >= 0;
         i = next_group(board, i + 1, &group)) {
        for (int k = 0; k < group.count; k++)
            board[group.cells[k]] = CELL_EMPTY;
        cleared += group.count;
    }
    return cleared;
}

/* Won when every cell of rows 1..6 is empty or wall. */
int board_is_clear(const CellCode* board)
{
    int free_cells = 0;
    for (int i = PLAY_FIRST_CELL; i <= PLAY_LAST_CELL; i++) {
        if (board[i] <= CELL_WALL)
            free_cells++;
    }
    return free_cells == PLAY_LAST_CELL - PLAY_FIRST_CELL + 1;
}

/* 18 frames of sheet rows 0..17 in the code's column, 35 ms apart; then the
 * empty tile, shown by the next flip. */
void animate_vanish(SDL_Surface* screen, SDL_Rect rect, CellCode code)
{
    SDL_Rect frame = { (Sint16)(TILE_SIZE * code), 0, TILE_SIZE, TILE_SIZE };
    for (int f = 0; f < VANISH_FRAMES; f++) {
        SDL_BlitSurface(game.tiles, &game.tile_src, screen, &rect);
        SDL_BlitSurface(game.tiles, &frame, screen, &rect);
        show_frame(screen);
        frame.y = (Sint16)(frame.y + TILE_SIZE);
        SDL_Delay(VANISH_FRAME_DELAY_MS);
    }
    SDL_BlitSurface(game.tiles, &game.tile_src, screen, &rect);
}

static void vanish_cell(SDL_Surface* screen, int cell, CellCode code)
{
    SDL_Rect place = { (Sint16)(TILE_SIZE * (cell % BOARD_COLS)),
                       (Sint16)(TILE_SIZE * (cell / BOARD_COLS)), TILE_SIZE, TILE_SIZE };
    blit_tile(screen, CELL_EMPTY, &place);
    animate_vanish(screen, place, code);
    game.board[cell] = CELL_EMPTY;
}

void clear_pairs(SDL_Surface* screen)
{
    ClearGroup group;
    for (int i = next_group(game.board, PLAY_FIRST_CELL, &group); i >= 0;
         i = next_group(game.board, i + 1, &group)) {
        game.cell_rect.x = (Sint16)(TILE_SIZE * (i % BOARD_COLS));
        game.cell_rect.y = (Sint16)(TILE_SIZE * (i / BOARD_COLS));
        for (int k = 0; k < group.count; k++)
            vanish_cell(screen, group.cells[k], group.code);
        blit_cursor(screen, game.cursor_normal);
    }
    show_frame(screen);
}

/* A won stage moves on to the next one, records the progress and draws it
 * with the cursor at (128, 128). After the last stage the save file holds 60
 * (the next run starts at stage 0) and play goes on at stage 0 with every
 * stage reachable by the stage buttons. */
void check_stage_clear(SDL_Surface* screen)
{
    if (!board_is_clear(game.board))
        return;
    game.current_stage++;
    save_progress();
    if (game.current_stage >= STAGE_COUNT) {
        game.current_stage = 0;
        game.highest_stage = STAGE_COUNT - 1;
    }
    end_hold();
    load_board();
    draw_board(screen, CURSOR_RESET_X, CURSOR_RESET_Y);
}
