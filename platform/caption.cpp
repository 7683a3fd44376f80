/* The window title follows the stage in play; see caption.h. */
#include "caption.h"

#include <stdio.h>

#include "../game/twinfall.h"
#include "../aids/aids.h"

void show_stage_number()
{
    static int shown = 0;
    static uint32_t shown_stage = 0;
    static int shown_stuck = 0;
    if (shown && shown_stage == game.current_stage && shown_stuck == aids.stuck)
        return;
    shown = 1;
    shown_stage = game.current_stage;
    shown_stuck = aids.stuck;
    /* Counted from 1 for the player; "\xE2\x80\x94" is an em dash in UTF-8. */
    char title[96];
    sprintf(title, "Twinfall \xE2\x80\x94 stage %u of %d%s", (unsigned)shown_stage + 1, (int)STAGE_COUNT,
            shown_stuck ? " \xE2\x80\x94 " STUCK_WARNING : "");
    SDL_WM_SetCaption(title, "Twinfall");
}
