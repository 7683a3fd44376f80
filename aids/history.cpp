/* Undo and redo history: a ring of steps in static storage; see history.h. */
#include "history.h"

// Steps sit in a ring where done splits those to undo from those to redo; undo and redo only move
// done and hand back a step, whose state the caller restores.
History history;

void history_clear()
{
    history.first = 0;
    history.count = 0;
    history.done = 0;
    history.restart_dropped = 0;
}

static HistoryStep* step_at(int index)
{
    return &history.steps[(history.first + index) % HISTORY_MAX];
}

void history_add(const PlaySnapshot* before, const PlaySnapshot* after, int pushes_before, int pushes_after,
                 int restart)
{
    history.count = history.done;
    if (history.count == HISTORY_MAX) {
        if (history.steps[history.first].restart)
            history.restart_dropped = 1;
        // The new step reuses the oldest slot: with first 0 and count 1024, first becomes 1 and
        // index 1023 lands in slot 0.
        history.first = (history.first + 1) % HISTORY_MAX;
        history.count--;
    }
    HistoryStep* step = step_at(history.count);
    step->before = *before;
    step->after = *after;
    step->pushes_before = pushes_before;
    step->pushes_after = pushes_after;
    step->restart = restart;
    history.count++;
    history.done = history.count;
}

const HistoryStep* history_undo()
{
    if (history.done == 0)
        return NULL;
    history.done--;
    return step_at(history.done);
}

const HistoryStep* history_redo()
{
    if (history.done == history.count)
        return NULL;
    history.done++;
    // done already counts the step being redone, so its index is one less.
    return step_at(history.done - 1);
}
