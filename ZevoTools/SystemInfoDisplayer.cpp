/*
 * Builds one line of text about the device and puts it in the label on the same node at start.
 * Info fills a DeviceInfo through ReadDevice and passes it to Format. Memory, processor and model
 * come from text files of the system, the device name from gethostname, and the graphics part from
 * two file-level values that setGraphicsDevice overwrites. A graphics device reported after start
 * has run does not change the label.
 */
#include "ZevoTools/SystemInfoDisplayer.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/records/TextLabel.h"

#ifndef SKYFIST_VERSION
#define SKYFIST_VERSION "0.1.0"
#endif

namespace ZevoTools {

namespace {

// No renderer in headless runs: no graphics device until one reports itself.
std::string gGraphicsType = "None";
int gGraphicsMemory = 0;

std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// A file that cannot be opened gives an empty string, since getline then reads nothing;
// deviceModel relies on this to try its next source.
std::string firstLine(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return trim(line);
}

// The value after "key:" in a "key : value" file such as /proc/cpuinfo; empty when absent.
std::string procValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon != std::string::npos && trim(line.substr(0, colon)) == key) return trim(line.substr(colon + 1));
  }
  return {};
}

int systemMemoryMegabytes() {
  std::istringstream kb(procValue("/proc/meminfo", "MemTotal"));  // "16318088 kB"
  long long kilobytes = 0;
  // Extraction stops at the space before the unit, and a missing entry leaves 0. The division
  // below rounds down: 16318088 / 1024 gives 15935.
  kb >> kilobytes;
  return kilobytes > 0 ? static_cast<int>(kilobytes / 1024) : 0;
}

std::string processorType() {
  std::string cpu = procValue("/proc/cpuinfo", "model name");
  if (cpu.empty()) cpu = procValue("/proc/cpuinfo", "Hardware");  // many ARM kernels
  return cpu.empty() ? "unknown" : cpu;
}

std::string deviceModel() {
  std::string model = firstLine("/sys/devices/virtual/dmi/id/product_name");
  if (model.empty()) model = firstLine("/proc/device-tree/model");
  return model.empty() ? "unknown" : model;
}

std::string deviceName() {
  // The zeroed buffer is one byte longer than the size passed to gethostname, so a name that fills
  // that size still ends in a null.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
  return name;
}

}  // namespace

void SystemInfoDisplayer::start() {
  if (auto* label = getComponent<engine::TextLabel>()) label->text = Info();
}

std::string SystemInfoDisplayer::Info() { return Format(ReadDevice()); }

std::string SystemInfoDisplayer::Format(const DeviceInfo& d) {
  std::string s;
  s += d.graphicsDeviceType + " ";
  s += "mem " + std::to_string(d.systemMemorySize) + " ";
  s += "gpu mem: " + std::to_string(d.graphicsMemorySize);
  s += d.deviceModel + " " + d.deviceName;
  s += " cpu " + d.processorType;
  s += "<color=grey> game ver: " + d.version + "</color>";
  return s;
}

DeviceInfo SystemInfoDisplayer::ReadDevice() {
  DeviceInfo d;
  d.graphicsDeviceType = gGraphicsType;
  d.graphicsMemorySize = gGraphicsMemory;
  d.systemMemorySize = systemMemoryMegabytes();
  d.deviceModel = deviceModel();
  d.deviceName = deviceName();
  d.processorType = processorType();
  d.version = SKYFIST_VERSION;
  return d;
}

void SystemInfoDisplayer::setGraphicsDevice(std::string type, int memoryMegabytes) {
  gGraphicsType = std::move(type);
  gGraphicsMemory = memoryMegabytes;
}

}  // namespace ZevoTools
