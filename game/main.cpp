/* The program's entry point: the game ignores its command line and never
 * returns; it ends through exit(1). */
#include "twinfall.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    run_game();
    return 1;
}
