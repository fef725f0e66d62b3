// The game may use the layers below it.
#pragma once
#include "data/record.h"
#include "platform/core.h"
