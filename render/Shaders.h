#pragma once
// The renderer's GLSL ES 3.0 programs, as text: meshes (lit per vertex; the fragment stage
// compiled twice, with and without TEXTURED), the sky behind everything, the sprites (particles,
// blob shadows, the taps' rings and shade) and the screen-space UI (distance-field text, rounded
// rectangles, "no" signs), and the models (vertex colours, the crowd's colour on "Team" parts,
// skinned on the GPU from a texture of joint matrices). Renderer.cpp compiles them.

namespace render::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kModelVertex;  // after a "#version" line, with or without "#define SKINNED"
extern const char* const kModelFragment;
extern const char* const kSpriteVertex;    // after a "#version" line and "#define SPRITE_KIND 0..3"
extern const char* const kSpriteFragment;  // likewise
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;  // after a "#version" line and "#define UI_MODE 0..3"

}  // namespace render::shaders
