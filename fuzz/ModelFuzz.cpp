// A model file from outside: refused with one line naming it, or read into a model whose every
// index is in range; then every clip is sampled and skinned, which must stay inside the buffers.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/records/AnimationSampler.h"

// Each input goes through readModel and takes one of two ways out: a refusal ends the run once its
// message is checked, while a model must pass the structural checks before the sampler sees it.
// That order matters, because the pose and skin arrays hold kMaxJoints entries and the spans over
// them are as long as the joint count. A broken expectation aborts the process, which the fuzzer
// reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (fuzz::quiet(), true);
  (void)ready;
  const engine::ModelResult r = engine::readModel(data, size, "fuzz.glb");
  if (!r) {
    if (r.error.rfind("Model 'fuzz.glb' refused: ", 0) != 0 || r.error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const engine::Model& m = *r.model;
  const std::size_t joints = m.skeleton.joints.size();
  if (joints > static_cast<std::size_t>(engine::kMaxJoints)) std::abort();
  // A parent must come before its child, so joint 0 can only have a negative parent, and no chain
  // of parents can form a loop.
  for (std::size_t j = 0; j < joints; ++j)
    if (m.skeleton.joints[j].parent >= static_cast<int>(j)) std::abort();
  for (const engine::Mesh& mesh : m.meshes) {
    const std::size_t n = mesh.positions.size();
    if (mesh.normals.size() != n || mesh.colors.size() != n || mesh.team.size() != n || mesh.indices.size() % 3 != 0)
      std::abort();
    for (std::uint32_t i : mesh.indices)
      if (i >= n) std::abort();
    if (mesh.skinned()) {
      if (mesh.joints.size() != n || mesh.weights.size() != n) std::abort();
      for (const auto& j : mesh.joints)
        for (std::uint8_t k : j)
          if (k >= joints) std::abort();
    }
  }
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    if (m.nodes[i].parent >= static_cast<int>(i) || m.nodes[i].mesh >= static_cast<int>(m.meshes.size())) std::abort();

  std::array<engine::JointPose, engine::kMaxJoints> pose;
  std::array<engine::Mat4, engine::kMaxJoints> skin;
  // Besides ordinary times, the clip's exact end, a negative time and a huge one are sampled.
  for (const engine::AnimationClip& clip : m.clips)
    for (double t : {0.0, 0.37, static_cast<double>(clip.duration), -1.5, 1e9}) {
      engine::sampleClip(m.skeleton, &clip, t, std::span<engine::JointPose>(pose.data(), joints));
      engine::skinningMatrices(m.skeleton, std::span<const engine::JointPose>(pose.data(), joints),
                               std::span<engine::Mat4>(skin.data(), joints));
    }
  return 0;
}
