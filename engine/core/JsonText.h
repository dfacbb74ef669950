#pragma once
// JSON text for the files the engine writes (scene files, saved objects, the settings store).
// The layout is the general JSON library's own; numbers that hold a float are written with the
// engine's shortest float writer (engine/core/CharConv.h): 5.902958e+20, never
// 5.9029580000000003e+20. Reading gives the very same numbers either way.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// Appends the text of a number, string, boolean or null. A float number that reads back exactly
/// from the shortest text of its float (every float a file holds, see SaveContext::real) is
/// written that way, keeping a decimal point ("1.0") so that it reads back as a float; other
/// numbers as the JSON library writes them. Invalid UTF-8 in a string throws unless `replace`,
/// which writes U+FFFD for it.
void appendJsonScalar(const nlohmann::json& j, std::string& out, bool replace = false);

/// The whole text of `j` as nlohmann::json::dump(indent) lays it out (indent < 0: one line),
/// with numbers written by appendJsonScalar.
std::string jsonText(const nlohmann::json& j, int indent, bool replace = false);

}  // namespace engine
