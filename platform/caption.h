/* The window title: where the platform can show a line without touching the
 * game's picture. A desktop shows it in the window's title bar; a browser
 * page shows it as its document title. The aids say what it reads. */
#ifndef TWINFALL_CAPTION_H
#define TWINFALL_CAPTION_H

/* Sets the title to `title` (UTF-8) when it differs from the one set
 * last; the first call always sets it. */
void set_caption(const char* title);

#endif
