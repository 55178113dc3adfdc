// The rows typed or pasted into a row area are held to the batch's limit, as a numbered run's and a
// rows file's are: the first rows stay, and the user is told how many there were.
import { batchRows } from "../../settings";
import { MAX_BATCH_ROWS } from "./numbered-run";

export interface CappedRows {
  text: string;
  /** How many rows the text held before the cut. */
  total: number;
}

const LINE_BREAK = /\r\n?|\n/g;

/** Whether the text has at least `count` line breaks; stops looking once it has found them. */
function hasBreaks(text: string, count: number): boolean {
  LINE_BREAK.lastIndex = 0;
  let found = 0;
  while (found < count && LINE_BREAK.exec(text) !== null) found += 1;
  LINE_BREAK.lastIndex = 0;
  return found >= count;
}

/** The text cut to its first rows when it holds more than a batch may, else null. */
export function capRows(text: string, limit = MAX_BATCH_ROWS): CappedRows | null {
  if (!hasBreaks(text, limit)) return null;
  const rows = batchRows(text);
  if (rows.length <= limit) return null;
  return { text: rows.slice(0, limit).join("\n"), total: rows.length };
}

export function cappedRowsMessage(caption: string, total: number, limit = MAX_BATCH_ROWS): string {
  return `${caption} had ${total} rows; a batch holds at most ${limit}, so the first ${limit} were kept.`;
}
