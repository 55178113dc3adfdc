#pragma once
// Which of the media the interface offers a loaded roll is.
#include <string>
#include <vector>

#include "print/ql_status.h"

namespace lindra::print {

struct RollMatch {
  // Every medium of the printer model that prints on this roll (tape width,
  // label length and kind), in the model's order; empty for a roll Lindra
  // has no medium for.
  std::vector<std::string> mediaIds;
  // What the status cannot tell, said rather than guessed; empty otherwise.
  std::string note;
};

RollMatch matchLoadedRoll(const LoadedRoll& roll);

}  // namespace lindra::print
