#include "run/finish/FinishStage.h"

#include "engine/core/Archive.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

namespace wob {

WOB_REGISTER(FinishStage);

void FinishStage::Serialize(Archive& ar) {
    ar.Field("finishCamera", finishCamera);
    ar.Field("xText", xText);
}

}  // namespace wob
