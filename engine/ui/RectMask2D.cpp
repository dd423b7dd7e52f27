/*
 * Registers the mask, a marker without data that RectTransform::Parts picks up.
 */
#include "engine/ui/RectMask2D.h"

namespace wob {
WOB_REGISTER(RectMask2D);
}
