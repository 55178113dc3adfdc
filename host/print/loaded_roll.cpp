#include "print/loaded_roll.h"

#include "print/media_geometry.h"

namespace lindra::print {

RollMatch matchLoadedRoll(const LoadedRoll& roll) {
  RollMatch match;
  const bool continuous = roll.kind == LoadedRoll::Kind::Continuous;
  if (!continuous && roll.kind != LoadedRoll::Kind::DieCut) return match;
  for (const std::string_view id : kOfferedMediaIds) {
    LabelConfig config;
    config.media = std::string(id);
    config.dpi = 300;
    config.designHeightInches = 1.0;
    const MediaGeometry geometry = selectMediaGeometry(config);
    if (geometry.tapeWidthMm == roll.widthMm && geometry.continuous == continuous &&
        (continuous || geometry.labelLengthMm == roll.lengthMm)) {
      match.mediaIds.emplace_back(id);
    }
  }
  // Width and kind are all the status gives: a 62 mm black/red roll and a
  // black-only one read the same.
  if (continuous && roll.widthMm == 62) {
    match.note = "the printer does not say whether the 62 mm tape is black/red or black only";
  }
  return match;
}

}  // namespace lindra::print
