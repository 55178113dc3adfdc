// What a batch is about to cost and whether its two row areas match: said before printing, so a
// roll's worth of labels or misaligned columns never start with one click.
import { printedSize } from "../printer/print-band";
import { batchRows, type LabelSettings } from "../settings";
import type { Question } from "./confirm-dialog";

/** A batch of more labels than this asks first. */
export const CONFIRM_LABELS_ABOVE = 50;

/** How many rows each area holds, when the two differ. */
export function unequalRows(settings: LabelSettings): { top: number; bottom: number } | undefined {
  const top = batchRows(settings.batchTopRows).length;
  const bottom = batchRows(settings.batchBottomRows).length;
  return top !== bottom && top > 0 && bottom > 0 ? { top, bottom } : undefined;
}

const plural = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

/** The flag under the row areas when their lengths differ. */
export function unequalRowsText({ top, bottom }: { top: number; bottom: number }): string {
  const [shorter, longer] = top < bottom ? ["top", "bottom"] : ["bottom", "top"];
  const from = Math.min(top, bottom) + 1;
  const to = Math.max(top, bottom);
  const labels = from === to ? `label ${from} gets` : `labels ${from} to ${to} get`;
  return (
    `Top text rows has ${plural(top, "row", "rows")}, Bottom text rows ${plural(bottom, "row", "rows")}: ` +
    `${labels} an empty ${shorter} text beside the ${longer} rows.`
  );
}

/** The tape `count` labels take: metres on continuous rolls, labels of the roll on die-cut ones. */
export function tapeText(settings: LabelSettings, count: number): string {
  const size = printedSize(settings);
  if (!size.band.continuous)
    return `${plural(count, "label", "labels")} of the ${size.band.name} roll`;
  const margin = Number(settings.continuousFeedMarginDots);
  const marginDots = Number.isFinite(margin) && margin > 0 ? margin : 0;
  // Each label feeds its own lines and the margin before and after it, at 300 lines an inch.
  const metres = (count * (size.height + 2 * marginDots) * 25.4) / 300 / 1000;
  const shown = metres < 0.1 ? "less than 0.1" : metres.toFixed(1);
  return `about ${shown} m of ${size.band.name}`;
}

/**
 * The question asked before printing `count` labels of the batch, or undefined when it can start
 * at once: above the limit it names the labels and the tape, with unequal areas their counts.
 */
export function batchQuestion(settings: LabelSettings, count: number): Question | undefined {
  const lines: string[] = [];
  if (count > CONFIRM_LABELS_ABOVE) {
    lines.push(`This prints ${plural(count, "label", "labels")}: ${tapeText(settings, count)}.`);
  }
  const unequal = unequalRows(settings);
  if (unequal) lines.push(unequalRowsText(unequal));
  if (lines.length === 0) return undefined;
  return {
    title: unequal ? "Print rows of different lengths?" : `Print ${count} labels?`,
    lines,
    confirm: `Print ${plural(count, "Label", "Labels")}`,
  };
}
