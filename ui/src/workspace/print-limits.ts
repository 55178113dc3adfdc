// What the host takes in one print. The page refuses a label beyond these before drawing it: a
// label the host would refuse is not worth seconds of drawing and a frozen page.
import { canvasHeightDots, canvasWidthDots, rasterFits } from "../render";
import { findMediaProfile, type LabelSettings } from "../settings";

/** The most image bytes one print may carry: four bytes (RGBA) a dot. */
export const MAX_PRINT_IMAGE_BYTES = 64 * 1024 * 1024;
/** The most raster lines of a continuous label: 1 m of tape at 300 dots per inch. */
export const MAX_CONTINUOUS_LINES = 11811;

/** Whether the label can be drawn and the host takes it; an id the host does not know prints as continuous tape. */
export function printFits(label: LabelSettings): boolean {
  const width = canvasWidthDots(label);
  const height = canvasHeightDots(label);
  if (!rasterFits(label) || width * height * 4 > MAX_PRINT_IMAGE_BYTES) return false;
  const continuous = findMediaProfile(label.media)?.continuous ?? true;
  return !(continuous && height > MAX_CONTINUOUS_LINES);
}

export function tooLargeText(label: LabelSettings): string {
  return `The label is too large to draw: ${canvasWidthDots(label)} x ${canvasHeightDots(label)} dots.`;
}
