/** A stored value as a number where it is one, else `otherwise` (a hand-edited file may hold text). */
export function numberOr(value: unknown, otherwise: number): number {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string" && value.trim() !== "") {
    const parsed = Number(value);
    if (Number.isFinite(parsed)) return parsed;
  }
  return otherwise;
}
