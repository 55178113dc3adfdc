// Where a label lands on the printer: the band of the 720-dot head each roll prints on and the
// lines a label takes, from the media rows of the printer model that the host prints by. The
// preview uses it to show the label as it will print.
import type { LabelSettings } from "../settings";
import { canvasHeightDots, canvasWidthDots } from "../render/units";
import { findMediaRow, UNKNOWN_MEDIA_ROW, type MediaRow } from "./media";

/** A row's place on the head, with the roll in a few words for the preview's note. */
export type PrintBand = Pick<
  MediaRow,
  | "continuous"
  | "printWidthDots"
  | "leftOffsetDots"
  | "rasterLines"
  | "imageLines"
  | "firstImageLine"
> & { name: string };

function bandOf(row: MediaRow, name: string): PrintBand {
  const { continuous, printWidthDots, leftOffsetDots } = row;
  const band: PrintBand = { name, continuous, printWidthDots, leftOffsetDots };
  if (continuous) return band;
  const { rasterLines, imageLines, firstImageLine } = row;
  return { ...band, rasterLines, imageLines, firstImageLine };
}

/** The band a media id prints on; an id the host does not know prints on the unknown-id row. */
export function printBand(media: unknown): PrintBand {
  const row = findMediaRow(media);
  if (row) return bandOf(row, row.printedOn);
  return bandOf(UNKNOWN_MEDIA_ROW, `${UNKNOWN_MEDIA_ROW.printedOn} (the media is not known)`);
}

export interface PrintedSize {
  band: PrintBand;
  /** The design's size in dots (the preview raster). */
  designWidth: number;
  designHeight: number;
  /** The printed label's size in dots. */
  width: number;
  height: number;
  /** Printed size over design size, across and down. */
  across: number;
  down: number;
}

/** How the design prints on its medium: continuous tape takes its height, die-cut labels do not. */
export function printedSize(settings: LabelSettings): PrintedSize {
  const band = printBand(settings.media);
  const designWidth = canvasWidthDots(settings);
  const designHeight = canvasHeightDots(settings);
  const width = band.printWidthDots;
  const height = band.continuous ? designHeight : band.imageLines!;
  return {
    band,
    designWidth,
    designHeight,
    width,
    height,
    across: width / designWidth,
    down: height / designHeight,
  };
}

/** Whether printing changes the design's proportions by more than 1 %. */
export function proportionsChange(size: PrintedSize): boolean {
  const ratio = size.across / size.down;
  return ratio > 1.01 || ratio < 1 / 1.01;
}

function scaling(factor: number, direction: string) {
  const percent = Math.round(factor * 100);
  if (percent === 100) return undefined;
  return { verb: factor < 1 ? "squeezed" : "stretched", amount: `${percent} % ${direction}` };
}

/** "Printed at 554 x 300 dots on 50 mm tape: squeezed to 77 % across". */
export function printedNote(size: PrintedSize): string {
  const head = `Printed at ${size.width} x ${size.height} dots on ${size.band.name}`;
  const across = scaling(size.across, "across");
  const down = scaling(size.down, "down");
  if (across && down) {
    return across.verb === down.verb
      ? `${head}: ${across.verb} to ${across.amount} and ${down.amount}`
      : `${head}: ${across.verb} to ${across.amount} and ${down.verb} to ${down.amount}`;
  }
  const one = across ?? down;
  return one ? `${head}: ${one.verb} to ${one.amount}` : head;
}
