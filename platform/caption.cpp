/* The window title, set only when it changes; see caption.h. */
#include "caption.h"

#include <string.h>

#include <SDL.h>

void set_caption(const char* title)
{
    static int shown = 0;
    static char shown_title[128];
    if (shown && strncmp(shown_title, title, sizeof shown_title) == 0)
        return;
    shown = 1;
    strncpy(shown_title, title, sizeof shown_title - 1);
    shown_title[sizeof shown_title - 1] = '\0';
    SDL_WM_SetCaption(title, "Twinfall");
}
