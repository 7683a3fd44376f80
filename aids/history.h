/* Undo and redo: the steps of the stage in play, each the play state just
 * before it and after it came to rest, with the push counter at both ends.
 * Fixed storage; beyond HISTORY_MAX steps the oldest drop. */
#ifndef TWINFALL_HISTORY_H
#define TWINFALL_HISTORY_H

#include "../game/twinfall.h"

enum { HISTORY_MAX = 1024 };

struct HistoryStep {
    PlaySnapshot before;
    PlaySnapshot after;
    int pushes_before;
    int pushes_after;
    int restart; /* 1: a confirmed restart, 0: pushes */
};

struct History {
    HistoryStep steps[HISTORY_MAX]; /* a ring */
    int first;                      /* the oldest step kept */
    int count;                      /* steps kept */
    int done;                       /* of them, steps not undone */
    int restart_dropped;            /* a confirmed restart was among the dropped steps */
};

extern History history;

void history_clear();
/* A new step: what could have been redone drops, and beyond HISTORY_MAX
 * steps the oldest. */
void history_add(const PlaySnapshot* before, const PlaySnapshot* after, int pushes_before, int pushes_after,
                 int restart);
/* The step to take back (restore its `before`), or null at the start. */
const HistoryStep* history_undo();
/* The step to do again (restore its `after`), or null when none is left. */
const HistoryStep* history_redo();

#endif
