// The colour each element is drawn in. On a roll that prints red, an element set red is drawn in
// the printer's red; everywhere else it is drawn black, as it prints there. The QR code has no
// colour of its own: it is always black.
import { printsRed } from "../printer/media";
import { PRINTER_RED } from "../printer/printed-dots";
import { elementInk, type ColouredElement, type LabelSettings } from "../settings";

export const BLACK_INK = "#000000";

/** The fill or stroke colour of an element of the label. */
export function drawingColour(label: LabelSettings, element: ColouredElement): string {
  return elementInk(label, element) === "red" && printsRed(label.media) ? PRINTER_RED : BLACK_INK;
}
