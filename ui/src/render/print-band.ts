// Where a label lands on the printer: the band of the 720-dot head each roll prints on and the
// lines a label takes. The host holds the same table and prints by it (a host test compares the
// two); the preview uses it to show the label as it will print.
import type { LabelSettings } from "../settings";
import { canvasHeightDots, canvasWidthDots } from "./units";

export const HEAD_DOTS = 720;

export interface PrintBand {
  /** The roll in a few words, for the preview's note. */
  name: string;
  continuous: boolean;
  /** Dots across the head that the label's width is scaled to. */
  printWidthDots: number;
  /** The first head dot of that band. */
  leftOffsetDots: number;
  /** Die-cut labels only: raster lines sent, lines the image is scaled to, and the first of them. */
  rasterLines?: number;
  imageLines?: number;
  firstImageLine?: number;
}

const BANDS: Readonly<Record<string, PrintBand>> = {
  CONTINUOUS_62_BLACK_RED: {
    name: "62 mm tape",
    continuous: true,
    printWidthDots: 696,
    leftOffsetDots: 12,
  },
  CONTINUOUS_50: { name: "50 mm tape", continuous: true, printWidthDots: 554, leftOffsetDots: 12 },
  DIE_CUT_52_29: {
    name: "52 x 29 mm labels",
    continuous: false,
    printWidthDots: 578,
    leftOffsetDots: 142,
    rasterLines: 341,
    imageLines: 271,
    firstImageLine: 35,
  },
  DIE_CUT_54_29: {
    name: "54 x 29 mm labels",
    continuous: false,
    printWidthDots: 602,
    leftOffsetDots: 59,
    rasterLines: 341,
    imageLines: 271,
    firstImageLine: 35,
  },
};

/** The band a media id prints on; an id the host does not know prints as 62 mm tape. */
export function printBand(media: unknown): PrintBand {
  if (typeof media === "string" && Object.hasOwn(BANDS, media)) return BANDS[media];
  return { ...BANDS.CONTINUOUS_62_BLACK_RED, name: "62 mm tape (the media is not known)" };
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

/** The design size, in inches, that prints dot for dot on the medium's printable area. */
export function printableDesignSize(
  settings: LabelSettings,
): Pick<LabelSettings, "designWidthInches" | "designHeightInches"> {
  const band = printBand(settings.media);
  const dpi = typeof settings.dpi === "number" && settings.dpi > 0 ? settings.dpi : 300;
  return {
    designWidthInches: band.printWidthDots / dpi,
    designHeightInches: band.continuous ? settings.designHeightInches : band.imageLines! / dpi,
  };
}
