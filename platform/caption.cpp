/* The window title follows the stage in play; see caption.h. */
#include "caption.h"

#include <stdio.h>

#include "../game/twinfall.h"

void show_stage_number()
{
    static int shown = 0;
    static uint32_t shown_stage = 0;
    if (shown && shown_stage == game.current_stage)
        return;
    shown = 1;
    shown_stage = game.current_stage;
    /* Counted from 1 for the player; "\xE2\x80\x94" is an em dash in UTF-8. */
    char title[64];
    sprintf(title, "Twinfall \xE2\x80\x94 stage %u of %d", (unsigned)shown_stage + 1, (int)STAGE_COUNT);
    SDL_WM_SetCaption(title, "Twinfall");
}
