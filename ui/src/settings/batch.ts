// Batch rows: two pasted columns of texts turned into pairs of top and bottom texts.

/** One label of a batch: the texts that replace the two text blocks' `text`. */
export interface BatchLabel {
  topText: string;
  bottomText: string;
}

/** The rows of one row text: CR LF and lone CR count as LF; empty rows at the end are dropped. */
export function batchRows(text: unknown): string[] {
  if (typeof text !== "string" || text === "") return [];
  const rows = text.replace(/\r\n?/g, "\n").split("\n");
  while (rows.length > 0 && rows[rows.length - 1] === "") rows.pop();
  return rows;
}

/** Pairs row i of each list; the shorter list supplies empty texts. */
export function batchLabels(topRows: unknown, bottomRows: unknown): BatchLabel[] {
  const tops = batchRows(topRows);
  const bottoms = batchRows(bottomRows);
  const count = Math.max(tops.length, bottoms.length);
  const labels: BatchLabel[] = [];
  for (let i = 0; i < count; i++) {
    labels.push({ topText: tops[i] ?? "", bottomText: bottoms[i] ?? "" });
  }
  return labels;
}

/** A stored batch index, not yet kept within the pairs: a number as it is; NaN or else 0. */
export function batchIndexOf(value: unknown): number {
  return typeof value === "number" && !Number.isNaN(value) ? value : 0;
}

/**
 * The raw index kept within the pairs: min(max(0, raw), max(0, count - 1)). A value that is not a
 * number counts as 0, and a fraction (only a hand-edited file holds one) is rounded down so that the
 * result always indexes a pair.
 */
export function clampBatchIndex(raw: unknown, pairCount: number): number {
  return Math.floor(Math.min(Math.max(0, batchIndexOf(raw)), Math.max(0, pairCount - 1)));
}

/**
 * The settings entry that remembers where an interrupted batch stopped: the label (from 1) that
 * "Resume" prints first. Kept only while there is something to resume, so other files never hold it.
 */
export const BATCH_RESUME_KEY = "batchResumeLabel";

/** The label to resume the batch from, when the record holds one that is still among its pairs. */
export function batchResumeLabel(
  settings: { [key: string]: unknown },
  pairCount: number,
): number | undefined {
  const label = settings[BATCH_RESUME_KEY];
  return typeof label === "number" && Number.isInteger(label) && label >= 1 && label <= pairCount
    ? label
    : undefined;
}

/** A new record that remembers `label` as where to resume, or remembers none. */
export function withBatchResume<T extends { [key: string]: unknown }>(
  settings: T,
  label: number | undefined,
): T {
  const copy: { [key: string]: unknown } = { ...settings };
  if (label === undefined) delete copy[BATCH_RESUME_KEY];
  else copy[BATCH_RESUME_KEY] = label;
  return copy as T;
}
