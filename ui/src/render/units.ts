// Size rules and unit conversions shared by every layer of the label.
import { numberOr, textOf, type LabelSettings, type TextSpec } from "../settings";

/** Nearest integer, halves toward +∞ (2.5 → 3, −2.5 → −2); Math.round follows exactly this rule. */
export function roundHalfUp(value: number): number {
  return Math.round(value);
}

/** A position, size or other number the drawing reads from a field, 0 where the field holds none. */
export function dotsOf(value: unknown): number {
  return numberOr(value, 0);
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
  const style = numberOr(spec.fontStyle, 0);
  const italic = style === 2 || style === 3 ? "italic" : "normal";
  const weight = style === 1 || style === 3 ? "700" : "400";
  const name = textOf(spec.fontFamily);
  const family = name === "" ? "Arial" : name.includes(" ") ? `"${name}"` : name;
  return `${italic} ${weight} ${fontPixelSize(pt, dpi)}px ${family}, Arial, sans-serif`;
}
