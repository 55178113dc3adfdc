// Which dots the printer prints from a drawn label, as the host converts it: the dark-dot rule of
// the printer model, and the image column and row that each dot of the band picks (never averaged).
import model from "./printer-model.json";

const { minAlpha, redWeight, greenWeight, blueWeight, maxWeightedSum } = model.darkDot;

/** Whether the RGBA pixel at byte `p` of `data` prints as a dot (colours not blended with white). */
export function printsDot(data: ArrayLike<number>, p: number): boolean {
  return (
    data[p + 3] >= minAlpha &&
    redWeight * data[p] + greenWeight * data[p + 1] + blueWeight * data[p + 2] <= maxWeightedSum
  );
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
