// Size rules and unit conversions shared by every layer of the label.
import type { LabelSettings, TextSpec } from "../settings";

/** Nearest integer, halves toward +∞ (2.5 → 3, −2.5 → −2); Math.round follows exactly this rule. */
export function roundHalfUp(value: number): number {
  return Math.round(value);
}

/**
 * Reads a numeric field. A hand-edited settings file may leave text in a number field, so numeric
 * text counts as its number and anything else as NaN; a string must never reach arithmetic, where
 * `"18" + 1` would quietly give "181".
 */
export function numberOf(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return NaN;
}

/** Like numberOf, with 0 where the field holds no usable number. */
export function dotsOf(value: unknown): number {
  const n = numberOf(value);
  return Number.isFinite(n) ? n : 0;
}

/** A text field, with empty text where it is missing. */
export function textOf(value: unknown): string {
  if (typeof value === "string") return value;
  if (value === null || value === undefined) return "";
  return String(value);
}

type SizeFields = Pick<LabelSettings, "designWidthInches" | "designHeightInches" | "dpi">;

export function canvasWidthDots(label: SizeFields): number {
  return Math.max(1, roundHalfUp(dotsOf(label.designWidthInches) * dotsOf(label.dpi)));
}

export function canvasHeightDots(label: SizeFields): number {
  return Math.max(1, roundHalfUp(dotsOf(label.designHeightInches) * dotsOf(label.dpi)));
}

export function mmToDots(mm: number, dpi: number): number {
  return roundHalfUp((dpi * mm) / 25.4);
}

export function fontPixelSize(pt: number, dpi: number): number {
  // Kept finite: CSS takes a size of 1e300px, but no "Infinitypx", and the engine would go on
  // measuring in the font it had before.
  return Math.min(Number.MAX_VALUE, Math.max(1, roundHalfUp((pt * dpi) / 72)));
}

/** The CSS font shorthand for a text block drawn at `pt` points. */
export function fontDescription(
  spec: Pick<TextSpec, "fontFamily" | "fontStyle">,
  dpi: number,
  pt: number,
): string {
  const style = numberOf(spec.fontStyle);
  const italic = style === 2 || style === 3 ? "italic" : "normal";
  const weight = style === 1 || style === 3 ? "700" : "400";
  const name = textOf(spec.fontFamily);
  const family = name === "" ? "Arial" : name.includes(" ") ? `"${name}"` : name;
  return `${italic} ${weight} ${fontPixelSize(pt, dpi)}px ${family}, Arial, sans-serif`;
}
