// Which numbers a field can use. A number outside its range is kept out of the settings, and the
// field says why in plain words, so a port of 70000 or a width of 0 never reaches the printer.

/** The reason a number cannot be used, or undefined when it can. */
export type NumberRule = (value: number) => string | undefined;

export const PORT_RULE: NumberRule = (value) =>
  Number.isInteger(value) && value >= 1 && value <= 65535
    ? undefined
    : "A port is a whole number from 1 to 65535.";

/** The most feed margin the field offers: 600 dots, about 51 mm of blank tape. */
export const MAX_FEED_MARGIN_DOTS = 600;

export const FEED_MARGIN_RULE: NumberRule = (value) =>
  Number.isInteger(value) && value >= 0 && value <= MAX_FEED_MARGIN_DOTS
    ? undefined
    : `The feed margin is a whole number of dots from 0 to ${MAX_FEED_MARGIN_DOTS}.`;

/** Why text that does not read as a number is not used. */
export const NOT_A_NUMBER = "This is not a number.";

/** A size: anything above 0. */
export const sizeRule =
  (what: string): NumberRule =>
  (value) =>
    value > 0 ? undefined : `${what} must be more than 0.`;

/** What a field says under a number it does not use; `kept` is the value still in use. */
export function notUsedNote(reason: string, kept: string): string {
  return kept === "" ? reason : `${reason} Still using ${kept}.`;
}
