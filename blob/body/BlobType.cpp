/*
 * Turns a body part into a string literal, so the returned pointer stays valid for the whole
 * program.
 */
#include "blob/body/BlobType.h"

namespace wob {

const char* EnumName(BlobType type) {
    switch (type) {
        case BlobType::Head: return "Head";
        case BlobType::Body: return "Body";
        case BlobType::ArmLeft: return "ArmLeft";
        case BlobType::ArmRight: return "ArmRight";
        case BlobType::LegLeft: return "LegLeft";
        case BlobType::LegRight: return "LegRight";
    }
    // Reached only by a number outside the six.
    return "BlobType(?)";
}

}  // namespace wob
