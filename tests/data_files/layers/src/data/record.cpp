// Reaches up into the game: the check must name this line.
#include "platform/core.h"
#include "player/rig.h"
