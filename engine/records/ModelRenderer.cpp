/*
 * Ties the scene-file keys of a model renderer to its public members, and does nothing else.
 */
#include "engine/records/ModelRenderer.h"

namespace engine {

void ModelRenderer::describe(TypeBuilder<ModelRenderer>& t) {
  t.field("model", &ModelRenderer::model)
      .field("part", &ModelRenderer::part)
      .field("color", &ModelRenderer::color)
      .field("scale", &ModelRenderer::scale)
      .field("visible", &ModelRenderer::visible);
}

}  // namespace engine
