#include "blob/body/BlobRenderer.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(BlobRenderer);

void BlobRenderer::Hide() { gameObject().SetActive(false); }
void BlobRenderer::Show() { gameObject().SetActive(true); }

// "type" names the component in content, so the part is written "blobType" there.
void BlobRenderer::Serialize(Archive& ar) { ar.Field("blobType", type); }

}  // namespace wob
