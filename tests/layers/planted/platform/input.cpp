#include "../game/twinfall.h"
#include "../aids/aids.h"
