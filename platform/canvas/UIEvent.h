#pragma once
// The listener list lives in core, so that engine components (video players, directors) share it.
#include "platform/core/UIEvent.h"
