/*
 * Turns a type's mangled runtime name into its bare class name, or works on the mangled text when
 * demangling fails.
 */
#include "ZevoTools/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ZevoTools::detail {

std::string unqualifiedClassName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw != nullptr) ? raw : type.name();
  std::free(raw);
  // Drop template arguments, then every enclosing namespace or class.
  if (const auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Runs after the template cut, so a "::" inside the arguments cannot match.
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace ZevoTools::detail
