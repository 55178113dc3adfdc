// How a field's text becomes the stored value and back.
import { textOf } from "../settings";

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

/**
 * Reads a field's text as a decimal number, white space at the ends ignored: empty text gives 0,
 * text that is not a finite decimal number gives `fallback`. A decimal comma, as most of Europe
 * writes it ("2,5"), reads as a decimal point.
 */
export function readNumberText(text: string, fallback: number): number {
  let trimmed = text.trim();
  if (/^[^.,]*,[^.,]*$/.test(trimmed)) trimmed = trimmed.replace(",", ".");
  if (trimmed === "") return 0;
  if (!DECIMAL.test(trimmed)) return fallback;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : fallback;
}

/** The text a number field shows for a stored value (a hand-edited file may store text). */
export function numberDisplayText(value: unknown): string {
  if (typeof value === "number") return Number.isFinite(value) ? String(value) : "";
  return textOf(value);
}
