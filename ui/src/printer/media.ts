// The media rows of the printer model (printer-model.json, which the host reads too): the rolls the
// workspace offers, in the order it offers them, and where each prints on the head. Adding a roll
// is one row in that file.
import model from "./printer-model.json";

/** One roll of the printer model, as the file holds it. */
export interface MediaRow {
  readonly id: string;
  /** The roll's name in the workspace's Media list. */
  readonly name: string;
  /** The roll in a few words, for the preview's note ("Printed at ... dots on 62 mm tape"). */
  readonly printedOn: string;
  readonly tapeWidthMm: number;
  /** 0 for continuous tape. */
  readonly labelLengthMm: number;
  readonly continuous: boolean;
  /** The printer is put in black and red mode on this roll. */
  readonly twoColour: boolean;
  /** Dots across the head that the label's width is scaled to. */
  readonly printWidthDots: number;
  /** The first head dot of that band. */
  readonly leftOffsetDots: number;
  /** Die-cut rows only: raster lines sent, lines the image is scaled to, and the first of them. */
  readonly rasterLines?: number;
  readonly imageLines?: number;
  readonly firstImageLine?: number;
}

/** One row of the interface's media table, as the settings and the workspace read it. */
export interface MediaProfile {
  readonly id: string;
  readonly label: string;
  readonly widthMm: number;
  /** 0 for continuous tape. */
  readonly lengthMm: number;
  readonly continuous: boolean;
}

export const HEAD_DOTS: number = model.headDots;

export const MEDIA_ROWS: readonly MediaRow[] = Object.freeze(
  model.media.map((row: MediaRow) => Object.freeze({ ...row })),
);

/** The row the host prints an id on that names no row. */
export const UNKNOWN_MEDIA_ROW: MediaRow = MEDIA_ROWS.find((row) => row.id === model.unknownMedia)!;

/** The installed rolls the workspace offers, in the order it offers them. */
export const MEDIA_PROFILES: readonly MediaProfile[] = Object.freeze(
  MEDIA_ROWS.map((row) =>
    Object.freeze({
      id: row.id,
      label: row.name,
      widthMm: row.tapeWidthMm,
      lengthMm: row.labelLengthMm,
      continuous: row.continuous,
    }),
  ),
);

/** The row whose id equals `id` exactly (letter case counts), or undefined. */
export function findMediaRow(id: unknown): MediaRow | undefined {
  return MEDIA_ROWS.find((row) => row.id === id);
}

/** The first profile whose id equals `id` exactly (letter case counts), or undefined. */
export function findMediaProfile(id: unknown): MediaProfile | undefined {
  return MEDIA_PROFILES.find((profile) => profile.id === id);
}

/** The row a media id prints on: its own, or the row of unknown ids. */
export function printedMediaRow(id: unknown): MediaRow {
  return findMediaRow(id) ?? UNKNOWN_MEDIA_ROW;
}

/** Whether the label prints on continuous tape (an unknown id prints as the unknown-id row). */
export function printsContinuous(id: unknown): boolean {
  return printedMediaRow(id).continuous;
}

/** Whether the label prints red dots: on a two-colour roll (an unknown id prints as the unknown-id row). */
export function printsRed(id: unknown): boolean {
  return printedMediaRow(id).twoColour;
}
