// The scene reader's quick path against the general JSON parser: whatever the quick path reads
// must be exactly the general parser's document, and the scene reader refuses just what the
// general parser refuses (or what nests deeper than the documented limit). The general parser
// takes a NUL byte for the end of the text; JSON text holds none, so a text with one counts as
// refused by it, and both readers must refuse it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text(data, size);
  engine::Json general;
  bool generalOk = true;
  try {
    general = engine::Json::parse(text);
  } catch (const engine::Json::exception&) { generalOk = false; }
  if (fuzz::hasNul(data, size)) generalOk = false;
  engine::Json quick;
  if (engine::scenefile::quickParse(text, quick)) {
    if (!generalOk || quick != general || quick.dump() != general.dump()) std::abort();
  }
  try {
    const engine::Json read = engine::scenefile::parse(text, "fuzz.json");
    if (!generalOk || read.dump() != general.dump()) std::abort();
  } catch (const engine::SceneFileError& e) {
    const bool tooDeep = std::string(e.reason()).find("nested deeper than") != std::string::npos;
    if (generalOk && !tooDeep) std::abort();
  }
  return 0;
}
