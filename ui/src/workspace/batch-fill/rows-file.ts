// Batch rows from a spreadsheet file: the bytes of a .csv or .tsv file decoded to text, and its
// first two columns turned into the text of the two row areas.
import Papa from "papaparse";
import { MAX_BATCH_ROWS, type RowsResult } from "./numbered-run";

/** Larger files are refused before they are read: a full batch of rows is far smaller. */
export const MAX_FILE_BYTES = 4 * 1024 * 1024;

export type DecodeResult = { ok: true; text: string } | { ok: false; error: string };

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

/**
 * The file's text: UTF-8 (with or without a byte order mark), UTF-16 with its byte order mark, or
 * else Windows-1252, in which spreadsheet programs on Windows save CSV files.
 */
export function decodeRowsFile(bytes: Uint8Array, name: string): DecodeResult {
  let text: string;
  if (bytes[0] === 0xff && bytes[1] === 0xfe) text = new TextDecoder("utf-16le").decode(bytes);
  else if (bytes[0] === 0xfe && bytes[1] === 0xff) text = new TextDecoder("utf-16be").decode(bytes);
  else {
    try {
      // The decoder drops a UTF-8 byte order mark itself.
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      text = new TextDecoder("windows-1252").decode(bytes);
    }
  }
  if (looksBinary(text)) {
    return {
      ok: false,
      error: `${name} is not a text file. Save the sheet as CSV or as tab-separated text.`,
    };
  }
  return { ok: true, text };
}

export interface RowsFileOptions {
  name: string;
  tabSeparated: boolean;
  skipHeader: boolean;
}

const LINE_BREAK = /\r\n|\r|\n/g;

/**
 * The first two columns as row text. A row area holds one row per line, so a line break inside a
 * cell becomes a space; the label's text wraps by itself. Rows with no cell filled are skipped.
 */
export function rowsFromText(text: string, options: RowsFileOptions): RowsResult {
  const { name } = options;
  const parsed = Papa.parse<string[]>(text, {
    delimiter: options.tabSeparated ? "\t" : "",
    delimitersToGuess: [",", ";", "\t"],
    skipEmptyLines: "greedy",
  });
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
  };
}
