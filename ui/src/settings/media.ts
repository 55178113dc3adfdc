import type { MediaProfile } from "./types";

/** The installed rolls the workspace offers, in the order it offers them. */
export const MEDIA_PROFILES: readonly MediaProfile[] = Object.freeze(
  [
    {
      id: "CONTINUOUS_62_BLACK_RED",
      label: "62 mm black/red continuous tape",
      widthMm: 62,
      lengthMm: 0,
      continuous: true,
    },
    {
      id: "CONTINUOUS_50",
      label: "50 mm continuous tape",
      widthMm: 50,
      lengthMm: 0,
      continuous: true,
    },
    {
      id: "DIE_CUT_52_29",
      label: "52 x 29 mm die-cut",
      widthMm: 52,
      lengthMm: 29,
      continuous: false,
    },
    {
      id: "DIE_CUT_54_29",
      label: "54 x 29 mm die-cut",
      widthMm: 54,
      lengthMm: 29,
      continuous: false,
    },
  ].map((row) => Object.freeze(row)),
);

/** The first row whose id equals `id` exactly (letter case counts), or undefined. */
export function findMediaProfile(id: unknown): MediaProfile | undefined {
  return MEDIA_PROFILES.find((profile) => profile.id === id);
}
