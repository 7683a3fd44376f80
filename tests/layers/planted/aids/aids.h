#include "../game/twinfall.h"
