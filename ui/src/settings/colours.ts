// Which colour each element of the label is set to print in. Black is the absence of an entry, so
// the files of all-black labels hold no colour keys at all.
import { isRecord, ownEntry } from "./safe-record";

/** The two inks of the black/red roll. */
export type Ink = "black" | "red";

/** The elements that may print red. The QR code is not among them: scanners' red light sees no red. */
export type ColouredElement = "topText" | "bottomText" | "dividerLine" | "frame";

/** The entry of the frame's colour; the other elements keep theirs as `colour` in their own record. */
export const FRAME_COLOUR_KEY = "frameColour";

/** A stored colour: "red" is red; anything else (missing, unknown, another kind) is black. */
export function inkOf(value: unknown): Ink {
  return value === "red" ? "red" : "black";
}

/** The colour an element is set to, whatever the roll. */
export function elementInk(settings: object, element: ColouredElement): Ink {
  const record = settings as Record<string, unknown>;
  if (element === "frame") return inkOf(ownEntry(record, FRAME_COLOUR_KEY));
  const own = ownEntry(record, element);
  return isRecord(own) ? inkOf(ownEntry(own, "colour")) : "black";
}

/** A new record with the element set to `ink`: red as the entry "red", black as no entry. */
export function withElementInk<T extends object>(
  settings: T,
  element: ColouredElement,
  ink: Ink,
): T {
  const copy = { ...settings } as Record<string, unknown>;
  if (element === "frame") {
    if (ink === "red") copy[FRAME_COLOUR_KEY] = "red";
    else delete copy[FRAME_COLOUR_KEY];
    return copy as T;
  }
  const own = ownEntry(copy, element);
  const record: Record<string, unknown> = isRecord(own) ? { ...own } : {};
  if (ink === "red") record.colour = "red";
  else delete record.colour;
  copy[element] = record;
  return copy as T;
}
