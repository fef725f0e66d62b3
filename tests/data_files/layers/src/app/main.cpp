// The top layer sees everything.
#include "player/rig.h"
