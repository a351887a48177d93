#include "game/flow/Save.h"
