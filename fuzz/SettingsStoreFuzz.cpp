// A settings store file from outside: read (or set aside), then saved and read again, which must
// give the same values. A text with a NUL byte is always set aside; a FIFO, /dev/zero and a file
// above the size limit are set aside without being read.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/device/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::quiet();
    fuzz::checkFileKindsAndLimit(fuzz::scratch() / "kinds", engine::kMaxSettingsBytes, "settings.json",
                                 [](const std::filesystem::path& f) {
                                   engine::SettingsStore store(f);
                                   // Kept aside (the name is free again) and empty.
                                   return !std::filesystem::exists(std::filesystem::symlink_status(f)) &&
                                          !store.hasKey("Level") && !store.dirty();
                                 });
    return true;
  }();
  (void)ready;
  const std::filesystem::path dir = fuzz::scratch() / "settings";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "settings.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::SettingsStore first(file);
  if (fuzz::hasNul(data, size) && std::filesystem::exists(file)) std::abort();  // read as a store
  const std::string keys[] = {"Level", "Coin", "Speed", "Name", ""};
  first.setString("fuzz-marker", "x");  // makes the store save, whatever it read
  if (!first.save()) std::abort();
  engine::SettingsStore second(file);
  for (const std::string& k : keys) {
    if (first.hasKey(k) != second.hasKey(k)) std::abort();
    if (first.getInt(k, 7) != second.getInt(k, 7)) std::abort();
    const float a = first.getFloat(k, 7), b = second.getFloat(k, 7);
    if (!(a == b || (std::isnan(a) && std::isnan(b)))) std::abort();
    if (first.getString(k, "d") != second.getString(k, "d")) std::abort();
  }
  first.deleteAll();
  second.deleteAll();
  return 0;
}
