// Batch rows from a spreadsheet file: the bytes of a .csv or .tsv file decoded to text, and its
// first two columns turned into the text of the two row areas.
import Papa from "papaparse";
import { MAX_BATCH_ROWS, type RowsResult } from "./numbered-run";

/** Larger files are refused before they are read: a full batch of rows is far smaller. */
export const MAX_FILE_BYTES = 4 * 1024 * 1024;

export type DecodeResult =
  { ok: true; text: string; warnings?: string[] } | { ok: false; error: string };

/** Whether a file name is one the Batch section takes, and whether it is tab-separated. */
export function rowsFileKind(name: string): "csv" | "tsv" | null {
  const lower = name.toLowerCase();
  if (lower.endsWith(".csv")) return "csv";
  if (lower.endsWith(".tsv")) return "tsv";
  return null;
}

/**
 * Whether the text holds control characters that no spreadsheet text does (tab, line feed, form
 * feed and carriage return are allowed), as the bytes of an image or a workbook give.
 */
function looksBinary(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (
      (code < 0x20 && code !== 0x09 && code !== 0x0a && code !== 0x0c && code !== 0x0d) ||
      code === 0x7f
    ) {
      return true;
    }
  }
  return false;
}

/** The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none. */
function utf8SequenceAt(bytes: Uint8Array, i: number): number {
  const lead = bytes[i];
  if (lead < 0x80) return 1;
  const cont = (k: number, low = 0x80, high = 0xbf) =>
    i + k < bytes.length && bytes[i + k] >= low && bytes[i + k] <= high;
  if (lead >= 0xc2 && lead <= 0xdf) return cont(1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
    const second = lead === 0xe0 ? cont(1, 0xa0) : lead === 0xed ? cont(1, 0x80, 0x9f) : cont(1);
    return second && cont(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const second = lead === 0xf0 ? cont(1, 0x90) : lead === 0xf4 ? cont(1, 0x80, 0x8f) : cont(1);
    return second && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

/** The lines (counted from 1) that hold bytes that are not UTF-8, and how many letters are. */
function utf8Survey(bytes: Uint8Array) {
  const badLines: number[] = [];
  let badBytes = 0;
  let multiByte = 0;
  let line = 1;
  for (let i = 0; i < bytes.length;) {
    const length = utf8SequenceAt(bytes, i);
    if (length === 0) {
      badBytes += 1;
      if (badLines[badLines.length - 1] !== line) badLines.push(line);
      i += 1;
      continue;
    }
    if (length > 1) multiByte += 1;
    else if (bytes[i] === 0x0a) line += 1;
    i += length;
  }
  return { badLines, badBytes, multiByte };
}

function linesText(lines: number[]): string {
  const shown = lines.slice(0, 5).map(String);
  const more = lines.length > 5 ? ` and ${lines.length - 5} more` : "";
  if (shown.length === 1) return `Line ${shown[0]}`;
  return `Lines ${shown.slice(0, -1).join(", ")}${more ? `, ${shown[shown.length - 1]}` : ` and ${shown[shown.length - 1]}`}${more}`;
}

/**
 * The file's text: UTF-8 (with or without a byte order mark), UTF-16 with its byte order mark, or
 * else Windows-1252, in which spreadsheet programs on Windows save CSV files. A UTF-8 file with a
 * few stray bytes (more well-formed letters beyond ASCII than bad bytes) stays UTF-8: reading the
 * whole file as Windows-1252 would garble every other letter ("Größe" as "GrÃ¶ÃŸe"). The stray
 * bytes show as "\uFFFD" and a warning names their lines.
 */
export function decodeRowsFile(bytes: Uint8Array, name: string): DecodeResult {
  let text: string;
  const warnings: string[] = [];
  if (bytes[0] === 0xff && bytes[1] === 0xfe) text = new TextDecoder("utf-16le").decode(bytes);
  else if (bytes[0] === 0xfe && bytes[1] === 0xff) text = new TextDecoder("utf-16be").decode(bytes);
  else {
    const { badLines, badBytes, multiByte } = utf8Survey(bytes);
    if (badBytes === 0 || multiByte > badBytes) {
      // The decoder drops a UTF-8 byte order mark itself.
      text = new TextDecoder("utf-8").decode(bytes);
      if (badLines.length > 0) {
        const lines = linesText(badLines);
        const has = badLines.length === 1 ? "has" : "have";
        warnings.push(`${lines} of ${name} ${has} bytes that are not UTF-8, shown as \uFFFD.`);
      }
    } else {
      text = new TextDecoder("windows-1252").decode(bytes);
    }
  }
  if (looksBinary(text)) {
    return {
      ok: false,
      error: `${name} is not a text file. Save the sheet as CSV or as tab-separated text.`,
    };
  }
  return warnings.length > 0 ? { ok: true, text, warnings } : { ok: true, text };
}

export interface RowsFileOptions {
  name: string;
  tabSeparated: boolean;
  skipHeader: boolean;
}

const LINE_BREAK = /\r\n|\r|\n/g;

/** Separators tried on a .csv file; on a tie the earlier wins (a tab or ";" is rarer in a cell). */
const SEPARATORS = ["\t", ";", ","] as const;

type Parsed = Papa.ParseResult<string[]>;

/** The most common of the numbers, the larger on a tie; 0 for none. */
function commonest(counts: number[]): { value: number; times: number } {
  const times = new Map<number, number>();
  for (const count of counts) times.set(count, (times.get(count) ?? 0) + 1);
  let best = { value: 0, times: 0 };
  for (const [value, n] of times) {
    if (n > best.times || (n === best.times && value > best.value)) best = { value, times: n };
  }
  return best;
}

/**
 * Parses with each separator over the whole file, quotes honoured, and keeps the one that splits
 * the most rows into the same number of cells (at least two). A comma inside a cell of a
 * semicolon-separated file ("Screw M3, steel;1") then stays in its cell.
 */
function parseWithDetectedSeparator(text: string): Parsed {
  let best: { parsed: Parsed; rows: number; split: number } | undefined;
  for (const delimiter of SEPARATORS) {
    const parsed = Papa.parse<string[]>(text, { delimiter, skipEmptyLines: "greedy" });
    const counts = parsed.data.map((row) => row.length);
    const common = commonest(counts);
    const rows = common.value >= 2 ? common.times : 0;
    // Where no separator gives rows of one shape, the one that splits any row at all.
    const split = counts.filter((count) => count >= 2).length;
    if (!best || rows > best.rows || (rows === best.rows && split > best.split))
      best = { parsed, rows, split };
  }
  return best!.parsed;
}

/**
 * The first two columns as row text. A row area holds one row per line, so a line break inside a
 * cell becomes a space; the label's text wraps by itself. Rows with no cell filled are skipped.
 * A first row whose number of cells differs from the rows below it is flagged: it is often a
 * header over data of another shape.
 */
export function rowsFromText(text: string, options: RowsFileOptions): RowsResult {
  const { name } = options;
  const parsed = options.tabSeparated
    ? Papa.parse<string[]>(text, { delimiter: "\t", skipEmptyLines: "greedy" })
    : parseWithDetectedSeparator(text);
  const quoteError = parsed.errors.find((e) => e.type === "Quotes");
  if (quoteError) {
    const row = quoteError.row === undefined ? "" : ` in row ${quoteError.row + 1}`;
    return {
      ok: false,
      error: `${name} has a quoted cell that is not closed properly${row}; nothing was loaded.`,
    };
  }
  const rows = options.skipHeader ? parsed.data.slice(1) : parsed.data;
  if (rows.length === 0) return { ok: false, error: `${name} holds no rows.` };
  if (!parsed.data.some((row) => row.length >= 2)) {
    return {
      ok: false,
      error: `${name} has only one column; the batch needs two (top and bottom text).`,
    };
  }
  const warnings: string[] = [];
  const below = parsed.data.slice(1);
  const first = parsed.data[0].length;
  const shape = commonest(below.map((row) => row.length)).value;
  if (below.length > 0 && shape !== first) {
    const columns = (n: number) => (n === 1 ? "1 column" : `${n} columns`);
    if (!below.some((row) => row.length >= 2)) {
      return {
        ok: false,
        error: `${name} has ${columns(first)} in its first row but only 1 column below it; the batch needs two (top and bottom text).`,
      };
    }
    warnings.push(
      `The first row of ${name} has ${columns(first)} but the rows below it have ${shape}: check the columns.`,
    );
  }
  if (rows.length > MAX_BATCH_ROWS) {
    return {
      ok: false,
      error: `${name} has ${rows.length} rows; a batch holds at most ${MAX_BATCH_ROWS}.`,
    };
  }
  const cell = (row: string[], column: number) => (row[column] ?? "").replace(LINE_BREAK, " ");
  return {
    ok: true,
    topRows: rows.map((row) => cell(row, 0)).join("\n"),
    bottomRows: rows.map((row) => cell(row, 1)).join("\n"),
    count: rows.length,
    ...(warnings.length > 0 ? { warnings } : {}),
  };
}
