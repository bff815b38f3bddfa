#pragma once

// The one failure type's home is lumavex/line/Problem.h, at the bottom of the layers, so that the
// fallible functions of every layer return it; this name includes it for code written against it.
#include "lumavex/line/Problem.h"
