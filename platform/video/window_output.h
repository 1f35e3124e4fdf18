#pragma once

#include <memory>
#include <string>

#include "video/output.h"

namespace video {

// The SDL2 window; null, with the reason in *why_not, when no window can be opened.
std::unique_ptr<Output> MakeWindowOutput(std::string* why_not);

}  // namespace video
