// Reaches up into the game: the check must name this line.
#include "player/rig.h"
#include "platform/core.h"
