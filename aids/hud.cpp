/* Placeholder until the display is drawn: it has no image, so it stays off
 * and draws nothing. */
#include "hud.h"

int hud_load()
{
    return 0;
}

void hud_draw(SDL_Surface* screen, const HudLine* line)
{
    (void)screen;
    (void)line;
}
