#include "print/loaded_roll.h"

#include "print/printer_model.h"

namespace lindra::print {

RollMatch matchLoadedRoll(const LoadedRoll& roll) {
  RollMatch match;
  const bool continuous = roll.kind == LoadedRoll::Kind::Continuous;
  if (!continuous && roll.kind != LoadedRoll::Kind::DieCut) return match;
  for (const model::MediaRow& row : model::kMediaRows) {
    if (row.tapeWidthMm == roll.widthMm && row.continuous == continuous &&
        (continuous || row.labelLengthMm == roll.lengthMm)) {
      match.mediaIds.emplace_back(row.id);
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
