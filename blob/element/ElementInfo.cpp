/*
 * Registers the ElementInfo component; its fields and serialization are inline in the header.
 */
#include "blob/element/ElementInfo.h"

namespace wob {
WOB_REGISTER(ElementInfo);
}
