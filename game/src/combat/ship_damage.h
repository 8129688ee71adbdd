#pragma once

// Ship damage lives with the geometry layer so that enemy steps can use it;
// this header keeps the combat include working until its users move over.
#include "geometry/ship_damage.h"
