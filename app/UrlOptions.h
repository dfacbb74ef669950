#pragma once
// The page's address as the command line: ?level=N, ?autoplay=careful|reckless, ?seed=S,
// ?levels=N mean what --level, --autoplay, --seed and --levels mean; ?speed=N runs N game frames
// per browser frame on the virtual clock (autoplay only: tests and demos, drawn once per
// browser frame). Other names are left to the page (links often carry some) and reported.

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace skyfist {

struct UrlOptions {
  Options options;
  int speed = 1;
  std::vector<std::string> ignored;  ///< names in the query the game does not know
};

/// Parses a query string ("?level=2&seed=7", the "?" optional). Values are percent-decoded and
/// checked as the command line checks them; on a bad value returns nullopt and sets `error`.
std::optional<UrlOptions> parseUrlOptions(const std::string& query, std::string& error);

}  // namespace skyfist
