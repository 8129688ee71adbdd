#include <gtest/gtest.h>
#include "pilot/pilot_step.h"
TEST(PilotStep, Placeholder) { SUCCEED(); }
