// Which dots the printer prints from a drawn label, as the host converts it: the dark-dot and
// red-dot rules of the printer model, and the image column and row that each dot of the band picks
// (never averaged).
import model from "./printer-model.json";

const { minAlpha, redWeight, greenWeight, blueWeight, maxWeightedSum } = model.darkDot;
const red = model.redDot;

/**
 * The red the preview draws red elements in on the black/red roll. Every blend of it with white
 * prints red or nothing, and every blend with black red or black (printed-dots.test.ts).
 */
export const PRINTER_RED = "#dc2626";

/** Whether the RGBA pixel at byte `p` of `data` prints as a dot (colours not blended with white). */
export function printsDot(data: ArrayLike<number>, p: number): boolean {
  return (
    data[p + 3] >= minAlpha &&
    redWeight * data[p] + greenWeight * data[p + 1] + blueWeight * data[p + 2] <= maxWeightedSum
  );
}

/**
 * Whether the RGBA pixel at byte `p` prints red on two-colour tape, by hue and brightness: a hue
 * near red (green and blue differ by at most 1/hueSpread of red's lead over the lesser of them),
 * that lead at least minRedLead and red at least minRed. The lead shrinks towards white, so the
 * antialiased edges of red text are red or blank, never black.
 */
export function printsRedDot(data: ArrayLike<number>, p: number): boolean {
  const g = data[p + 1];
  const b = data[p + 2];
  const lead = data[p] - (g < b ? g : b);
  // The lead first: it turns white and grey away at once, and they are most of a label.
  return (
    lead >= red.minRedLead &&
    data[p] >= red.minRed &&
    data[p + 3] >= red.minAlpha &&
    red.hueSpread * (g < b ? b - g : g - b) <= lead
  );
}

/** No dot, a black dot, a red dot. */
export type Dot = 0 | 1 | 2;
export const NO_DOT = 0;
export const BLACK_DOT = 1;
export const RED_DOT = 2;

/**
 * The dot the pixel at byte `p` prints as: on two-colour tape a red pixel is red, never black; on
 * a single-colour roll every dark pixel, red or not, is black.
 */
export function printedDot(data: ArrayLike<number>, p: number, twoColour: boolean): Dot {
  // White, most of a label, prints under neither rule.
  if (data[p] === 255 && data[p + 1] === 255 && data[p + 2] === 255) return NO_DOT;
  if (twoColour && printsRedDot(data, p)) return RED_DOT;
  return printsDot(data, p) ? BLACK_DOT : NO_DOT;
}

/** The image column that band column `j` of a `bandWidth`-dot band shows, for an image `width` wide. */
export function sourceColumn(j: number, width: number, bandWidth: number): number {
  return width < 2 || bandWidth < 2 ? 0 : Math.floor((j * (width - 1)) / (bandWidth - 1));
}

/** The image row that image line `k` of `lines` shows, for an image `height` rows high. */
export function sourceRow(k: number, height: number, lines: number): number {
  return height < 2 || lines < 2
    ? 0
    : Math.min(Math.floor((k * (height - 1)) / (lines - 1)), height - 1);
}
