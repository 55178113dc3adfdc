// The unit the label's size is shown and typed in. The settings always store inches
// (designWidthInches, designHeightInches); millimetres, the rolls' own unit, are the default view.
import { numberOr, type LabelSettings } from "../settings";
import { numberDisplayText } from "./number-text";

export type SizeUnit = "mm" | "in";

export const SIZE_UNIT_OPTIONS: readonly { value: SizeUnit; label: string }[] = [
  { value: "mm", label: "mm" },
  { value: "in", label: "inches" },
];

const MM_PER_INCH = 25.4;

/** The unit the settings ask for; anything but "in" shows millimetres. */
export function sizeUnitOf(settings: Pick<LabelSettings, "sizeUnit">): SizeUnit {
  return settings.sizeUnit === "in" ? "in" : "mm";
}

/** A stored size in inches as a number in `unit`; a value that is not a number stays as it is. */
export function inUnit(unit: SizeUnit, inches: unknown): unknown {
  return typeof inches === "number" && unit === "mm" ? inches * MM_PER_INCH : inches;
}

/** A number typed in `unit` as inches, the stored unit. */
export function toInches(unit: SizeUnit, value: number): number {
  return unit === "mm" ? value / MM_PER_INCH : value;
}

/**
 * A size in `unit` as the fewest decimals that still give the label the same dots at `dpi`
 * (1.92666… in shows as 1.927, 48.9356… mm as 48.9), so a fitted size reads plainly and typing
 * the shown text back changes nothing.
 */
export function sizeText(unit: SizeUnit, value: unknown, dpi: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return numberDisplayText(value);
  const perInch = numberOr(dpi, 300) > 0 ? numberOr(dpi, 300) : 300;
  const dots = (shown: number) => Math.round(toInches(unit, shown) * perInch);
  const most = unit === "mm" ? 2 : 3;
  for (let places = 0; places <= most; places += 1) {
    const shown = Number(value.toFixed(places));
    if (dots(shown) === dots(value)) return String(shown);
  }
  return String(Number(value.toFixed(most + 1)));
}

/** The Canvas card's text: "58.9 x 25.4 mm" or "2.32 x 1.00 in". */
export function canvasSizeText(settings: LabelSettings): string {
  const unit = sizeUnitOf(settings);
  const shown = (inches: unknown) => {
    const n = numberOr(inUnit(unit, inches), NaN);
    return Number.isFinite(n) ? n.toFixed(unit === "mm" ? 1 : 2) : String(inches);
  };
  return `${shown(settings.designWidthInches)} x ${shown(settings.designHeightInches)} ${unit}`;
}

/** The feed margin's unit: "dots (3.0 mm)", the margin in millimetres on the 300-dpi head. */
export function feedMarginUnit(dots: unknown): string {
  return typeof dots === "number" && Number.isFinite(dots)
    ? `dots (${((dots * MM_PER_INCH) / 300).toFixed(1)} mm)`
    : "dots";
}
