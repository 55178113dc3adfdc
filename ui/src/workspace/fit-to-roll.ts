// The design fitted to its roll, with text measured as the preview draws it.
import { fitToRoll, type FittedFields } from "../render/fit-layout";
import { CanvasText } from "../render/measure";
import type { LabelSettings } from "../settings";

let measurer: CanvasText | null | undefined;

/** A measurer on a canvas of its own, made once; none where the page cannot draw. */
function textMeasurer(): CanvasText | undefined {
  if (measurer === undefined) {
    const context =
      typeof document === "undefined" ? null : document.createElement("canvas").getContext("2d");
    measurer = context ? new CanvasText(context) : null;
  }
  return measurer ?? undefined;
}

/** `settings` fitted to what its roll prints dot for dot, measuring the texts of `shown`. */
export function fittedToRoll(settings: LabelSettings, shown: LabelSettings): FittedFields {
  return fitToRoll(settings, shown, textMeasurer());
}
