// What the host takes in one print. The page refuses a label beyond these before drawing it: a
// label the host would refuse is not worth seconds of drawing and a frozen page.
// Both limits come from the printer model, which the host reads too.
import { canvasHeightDots, canvasWidthDots, rasterFits } from "../render";
import type { LabelSettings } from "../settings";
import { printsContinuous } from "./media";
import model from "./printer-model.json";

/** The most image bytes one print may carry: four bytes (RGBA) a dot. */
export const MAX_PRINT_IMAGE_BYTES: number = model.limits.maxImageBytes;
/** The most raster lines of a continuous label: 1 m of tape at 300 dots per inch. */
export const MAX_CONTINUOUS_LINES: number = model.limits.maxContinuousLines;

/** Whether the label can be drawn and the host takes it; an id the host does not know prints on the unknown-id row. */
export function printFits(label: LabelSettings): boolean {
  const width = canvasWidthDots(label);
  const height = canvasHeightDots(label);
  if (!rasterFits(label) || width * height * 4 > MAX_PRINT_IMAGE_BYTES) return false;
  return !(printsContinuous(label.media) && height > MAX_CONTINUOUS_LINES);
}

export function tooLargeText(label: LabelSettings): string {
  return `The label is too large to draw: ${canvasWidthDots(label)} x ${canvasHeightDots(label)} dots.`;
}
