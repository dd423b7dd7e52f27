/*
 * Registers the component in one source file, however many include its header.
 */
#include "Recorder.h"

namespace wob::test {
WOB_REGISTER(Recorder);
}
