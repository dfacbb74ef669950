#pragma once
// Shows a line of system information (graphics device, memory, device, processor, version) in
// the UI text label on its own node when it starts.

#include <string>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools {

/// What the line reports. Sizes are megabytes.
struct DeviceInfo {
  std::string graphicsDeviceType;
  int systemMemorySize = 0;
  int graphicsMemorySize = 0;
  std::string deviceModel;
  std::string deviceName;
  std::string processorType;
  std::string version;
};

class SystemInfoDisplayer : public engine::SceneComponent {
 public:
  /// No fields.
  static void describe(engine::TypeBuilder<SystemInfoDisplayer>&) {}
  /// Sets the text label on this node (when there is one) to Info().
  void start() override;

  /// The system-information line of this device.
  static std::string Info();
  /// The line for the given values: "<gfx> mem <mb> gpu mem: <mb><model> <name> cpu <cpu>" then
  /// "<color=grey> game ver: <version></color>".
  static std::string Format(const DeviceInfo& info);
  /// What the platform tells about this device (the graphics part as the renderer reported it).
  static DeviceInfo ReadDevice();
  /// Called by a renderer once its device is up: its type name and memory in megabytes.
  static void setGraphicsDevice(std::string type, int memoryMegabytes);
};

}  // namespace ZevoTools
