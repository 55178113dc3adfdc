// Reading a field of a settings record. A hand-edited settings file may leave text in a number
// field or a number in a text field, and a field may be missing altogether.

/** A field as text: a missing field (undefined or null) is empty text, anything else its text form. */
export function textOf(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

/**
 * A field as a finite number: a number as it is, numeric text (ends trimmed) as its number,
 * anything else, blank text included, as `otherwise`. A string must never reach arithmetic, where
 * `"18" + 1` would quietly give "181".
 */
export function numberOr<T>(value: unknown, otherwise: T): number | T {
  if (typeof value === "number") return Number.isFinite(value) ? value : otherwise;
  if (typeof value === "string" && value.trim() !== "") {
    const parsed = Number(value);
    if (Number.isFinite(parsed)) return parsed;
  }
  return otherwise;
}
